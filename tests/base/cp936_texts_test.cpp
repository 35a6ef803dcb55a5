// Every subsystem's code page 936 constants must be the code page 936 form of their readable text.
#include <gtest/gtest.h>

#include <string>

#include "app/app_texts.h"
#include "platform/codepage/codepage.h"
#include "platform/form/form_texts.h"
#include "platform/kit/kit_texts.h"
#include "web/web_texts.h"

namespace {

void Check(const char* name, const std::string& bytes, const char* readable) {
    EXPECT_EQ(bytes, codepage::Utf8ToCp936(readable)) << name << " should read " << readable;
}

}  // namespace

#define VELMORA_CHECK_CP936_TEXT(name, bytes, readable) Check(#name, name, readable);

TEST(Cp936Texts, EveryConstantMatchesItsReadableForm) {
    APP_TEXTS(VELMORA_CHECK_CP936_TEXT)
    WEB_TEXTS(VELMORA_CHECK_CP936_TEXT)
    FORM_TEXTS(VELMORA_CHECK_CP936_TEXT)
    KIT_TEXTS(VELMORA_CHECK_CP936_TEXT)
}
