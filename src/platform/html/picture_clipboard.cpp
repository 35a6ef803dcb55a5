#include "platform/html/picture_clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <optional>

#include "platform/kit/ui_thread.h"

namespace html {
namespace {

std::optional<QByteArray> FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.isEmpty()) {
        return std::nullopt;
    }
    return bytes;
}

QByteArray HtmlAttribute(QByteArray value) { return value.replace("&", "&amp;").replace("\"", "&quot;"); }

// The picture type that the bytes' signature names; empty for bytes of no type a web page shows.
QByteArray PictureType(const QByteArray& bytes) {
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return "image/gif";
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return "image/png";
    if (bytes.startsWith("\xff\xd8\xff")) return "image/jpeg";
    if (bytes.startsWith("BM")) return "image/bmp";
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") return "image/webp";
    return {};
}

// The img source for the HTML: the picture itself as a data: URL, which a web page may load where it
// may not load a file; the file's URL when its bytes are no picture of a known type.
QByteArray ImageSource(const QByteArray& fileUrl, const std::optional<QByteArray>& bytes) {
    const QByteArray type = bytes ? PictureType(*bytes) : QByteArray();
    if (type.isEmpty()) return fileUrl;
    return "data:" + type + ";base64," + bytes->toBase64();
}

QMimeData* PictureData(const std::vector<QString>& files) {
    auto* data = new QMimeData;
    QByteArray html;
    QByteArray uriList;
    QByteArray copiedFiles = "copy";
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QByteArray url = QUrl::fromLocalFile(files[i]).toEncoded();
        const std::optional<QByteArray> bytes = FileBytes(files[i]);
        html += "<img src=\"" + HtmlAttribute(ImageSource(url, bytes)) + "\">";
        uriList += url + "\r\n";
        copiedFiles += "\n" + url;
        if (i == 0 && bytes) data->setData("image/gif", *bytes);
    }
    data->setData("text/html", html);
    data->setData("text/uri-list", uriList);
    data->setData("x-special/gnome-copied-files", copiedFiles);
    return data;
}

bool PutOnClipboard(const std::vector<QString>& files) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return false;
    }
    QPointer<QMimeData> data = PictureData(files);
    clipboard->setMimeData(data);
    // The clipboard deletes the data when it cannot take it.
    return data && clipboard->mimeData() == data.data();
}

// The file system's path for an image source: a UTF-8 path in which "\" and "/" both separate folders;
// a relative path is taken from the current folder.
std::string SourceFilePath(const std::string& source) {
    std::string path = source;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    if (!path.empty() && path.front() != '/') {
        path = QDir::current().absoluteFilePath(QString::fromStdString(path)).toStdString();
    }
    return path;
}

}  // namespace

bool CopyPicturesToClipboard(const std::vector<std::string>& sources) {
    std::vector<QString> files;
    for (const std::string& source : sources) {
        if (!source.empty()) {
            files.push_back(QString::fromStdString(SourceFilePath(source)));
        }
    }
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (files.empty() || !application) {
        return false;
    }
    bool done = false;
    kit::RunOnUiThread([&] { done = PutOnClipboard(files); });
    return done;
}

}  // namespace html
