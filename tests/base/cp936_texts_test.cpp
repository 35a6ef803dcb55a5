// Each text header's table is listed here; every constant must be the code page 936 form of its readable text.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage/codepage.h"

#if __has_include("app/app_texts.h")
#include "app/app_texts.h"
#endif
#if __has_include("web/web_texts.h")
#include "web/web_texts.h"
#endif
#if __has_include("platform/form/form_texts.h")
#include "platform/form/form_texts.h"
#endif
#if __has_include("platform/kit/kit_texts.h")
#include "platform/kit/kit_texts.h"
#endif

namespace {
int checked = 0;

[[maybe_unused]] void Check(const char* name, const std::string& bytes, const char* readable) {
    ++checked;
    EXPECT_EQ(bytes, codepage::Utf8ToCp936(readable)) << name << " should read " << readable;
}
}  // namespace

#define VELMORA_CHECK_CP936_TEXT(name, bytes, readable) Check(#name, name, readable);

TEST(Cp936Texts, EveryConstantMatchesItsReadableForm) {
#ifdef APP_TEXTS
    APP_TEXTS(VELMORA_CHECK_CP936_TEXT)
#endif
#ifdef WEB_TEXTS
    WEB_TEXTS(VELMORA_CHECK_CP936_TEXT)
#endif
#ifdef FORM_TEXTS
    FORM_TEXTS(VELMORA_CHECK_CP936_TEXT)
#endif
#ifdef KIT_TEXTS
    KIT_TEXTS(VELMORA_CHECK_CP936_TEXT)
#endif
    SUCCEED() << checked << " texts checked";
}
