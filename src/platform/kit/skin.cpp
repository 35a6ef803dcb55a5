/*
 * Turns a template's font entry and text colour into Qt values. The template faces with no
 * installed counterpart, and an empty face, map to one installed CJK face. Other faces pass
 * through after code-page conversion. A missing entry or a non-positive size gives the 12-pixel
 * default, and Default colour gives the palette's text colour.
 */
#include "platform/kit/skin.h"

#include <QString>

#include "platform/kit/kit_texts.h"
#include "platform/kit/qt_text.h"

namespace kit::skin {
namespace {

constexpr const char* kCjkFace = "WenQuanYi Micro Hei";
constexpr int kDefaultPixelSize = 12;

QString InstalledFace(const Text& face) {
    if (face.empty() || face == kKitFaceYaHei || face == kKitFaceSimSun || face == "Microsoft YaHei" ||
        face == "SimSun") {
        return QString::fromLatin1(kCjkFace);
    }
    return ToQString(face);
}

}  // namespace

QFont FontFor(const std::optional<FontSpec>& entry) {
    QFont font(InstalledFace(entry ? entry->face : Text()));
    font.setPixelSize(entry && entry->size > 0 ? entry->size : kDefaultPixelSize);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QColor TextColourFor(TextColour colour) {
    switch (colour) {
        case TextColour::White: return QColor(Qt::white);
        case TextColour::Black: return QColor(Qt::black);
        case TextColour::Default: break;
    }
    return kText;
}

}  // namespace kit::skin
