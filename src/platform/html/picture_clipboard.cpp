#include "platform/html/picture_clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <sys/mman.h>

#include <cstdint>
#include <optional>

#include "platform/form/threads.h"
#include "platform/kit/ui_thread.h"

namespace html {
namespace {

// Beyond this size a picture goes into the HTML by its file's URL: as a data: URL it would be held on the
// clipboard once more, a third larger, for a paste that few web pages would take.
constexpr qsizetype kInlinePictureLimit = 16 << 20;

// A large picture's bytes are asked to come in huge pages, where the system offers them: in pages of
// 4 KB they cost tens of thousands of page faults, which take longer than reading them, and as many
// again when they are let go. Blocks from 32 MB up are mapped of their own, so the advice is theirs alone.
void AdviseHugePages(QByteArray& bytes) {
    constexpr std::uintptr_t kHugePage = 2 << 20;
    if (bytes.size() < (32 << 20)) return;
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + bytes.size()) & ~(kHugePage - 1);
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

std::optional<QByteArray> FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes(file.size(), Qt::Uninitialized);
    AdviseHugePages(bytes);
    const qint64 read = file.read(bytes.data(), bytes.size());
    if (file.error() != QFileDevice::NoError || read <= 0) {
        return std::nullopt;
    }
    bytes.truncate(read);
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

// The img source for the HTML, ready for its attribute: the picture itself as a data: URL, which a web
// page may load where it may not load a file; the file's URL when its bytes are no picture of a known
// type, or a picture too large to carry.
QByteArray ImageSource(const QByteArray& fileUrl, const std::optional<QByteArray>& bytes) {
    const QByteArray type = bytes && bytes->size() <= kInlinePictureLimit ? PictureType(*bytes) : QByteArray();
    if (type.isEmpty()) return HtmlAttribute(fileUrl);
    return "data:" + type + ";base64," + bytes->toBase64();  // nothing in it to escape
}

// What the clipboard gets for the files, made without the clipboard.
struct PictureFormats {
    std::optional<QByteArray> picture;  // the first file's bytes
    QByteArray html;
    QByteArray uriList;
    QByteArray copiedFiles = "copy";
};

PictureFormats FormatsOf(const std::vector<QString>& files) {
    PictureFormats formats;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QByteArray url = QUrl::fromLocalFile(files[i]).toEncoded();
        std::optional<QByteArray> bytes = FileBytes(files[i]);
        formats.html += "<img src=\"" + ImageSource(url, bytes) + "\">";
        formats.uriList += url + "\r\n";
        formats.copiedFiles += "\n" + url;
        if (i == 0) formats.picture = std::move(bytes);
    }
    return formats;
}

// The clipboard's data, which lets go of its picture off the UI thread when the clipboard lets go of it:
// handing a large picture's memory back takes a while.
class PictureData : public QMimeData {
public:
    ~PictureData() override {
        QByteArray picture = data(kPictureFormat);
        removeFormat(kPictureFormat);
        form::StartThread([picture = std::move(picture)] {});
    }

    static constexpr char kPictureFormat[] = "image/gif";
};

bool PutOnClipboard(const PictureFormats& formats) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return false;
    }
    QPointer<QMimeData> data = new PictureData;
    if (formats.picture) data->setData(PictureData::kPictureFormat, *formats.picture);
    data->setData("text/html", formats.html);
    data->setData("text/uri-list", formats.uriList);
    data->setData("x-special/gnome-copied-files", formats.copiedFiles);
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
    // Reading the files and encoding a picture take long for a large one: not on the UI thread.
    PictureFormats formats;
    form::RunOffUiThread([&] { formats = FormatsOf(files); });
    bool done = false;
    kit::RunOnUiThread([&] { done = PutOnClipboard(formats); });
    return done;
}

}  // namespace html
