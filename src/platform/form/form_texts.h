/*
 * Lists the runtime's own texts once as an X-macro; each entry gives a name, its code page 936
 * bytes and a second rendering.
 */
#pragma once
// The form runtime's own code page 936 texts.
#include "base/cp936_text.h"

#define FORM_TEXTS(X) \
    X(kFormErrorCaption, "\xB4\xED\xCE\xF3", "错误") \
    X(kFormRuntimeErrorHead, "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!", "运行时出错!") \
    X(kFormErrorCodeLabel, "\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xA3\xBA", "错误代码：") \
    X(kFormErrorMessageLabel, "\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA", "错误信息：") \
    X(kFormAllocationFailed, "\xB7\xD6\xC5\xE4 %d \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!", "分配 %d 字节内存失败!") \
    X(kFormStartWindowLoadFailed, "\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA\xCA\xA7\xB0\xDC", "载入启动窗口失败") \
    X(kFormDefaultMessageCaption, "\xD0\xC5\xCF\xA2\xA3\xBA", "信息：")

// Expanding the list with the definer makes one named text per entry.
FORM_TEXTS(VELMORA_DEFINE_CP936_TEXT)
