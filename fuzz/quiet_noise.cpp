#include "quiet_noise.h"

#include <QString>
#include <QtGlobal>

#include <cstring>

namespace quietnoise {
namespace {

// The picture readers' own category (libpng's warnings, libjpeg's messages, size limits refused).
constexpr char kDecoderCategory[] = "qt.gui.imageio";

// Messages without a category of their own: a reader seeking past the bytes it was given, and the
// headless screen's notes on window calls it cannot carry out.
constexpr const char* kNoise[] = {
    "QBuffer::seek: Invalid pos: ",
    "This plugin does not support ",
};

QtMessageHandler passOn = nullptr;

bool IsNoise(const QMessageLogContext& context, const QString& message) {
    if (context.category != nullptr &&
        std::strncmp(context.category, kDecoderCategory, sizeof kDecoderCategory - 1) == 0)
        return true;
    for (const char* noise : kNoise) {
        if (message.startsWith(QLatin1String(noise))) return true;
    }
    return false;
}

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg || !IsNoise(context, message)) passOn(type, context, message);
}

}  // namespace

void DropKnownNoise() {
    if (passOn == nullptr) passOn = qInstallMessageHandler(&Filter);
}

}  // namespace quietnoise
