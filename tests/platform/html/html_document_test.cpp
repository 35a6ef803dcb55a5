/*
 * Drives the HTML document object the way the program copies a picture: create a document, write a
 * page holding one img, take the body's control range, add the element and run the copy command.
 * SetUp makes a temporary data folder whose name holds a code page 936 character whose second byte
 * is a backslash, and it clears the clipboard. Each test then writes the picture file there. The
 * checks read the clipboard's formats: the exact file bytes as image/gif, HTML carrying the
 * picture inline or by its file URL, and the file as a URI list. Further tests cover relative
 * paths, copies from a worker thread, empty objects, unknown members, object lifetime and code
 * page 936 ids.
 */
#include "platform/html/html_document.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>
#include <future>
#include <optional>

#include "platform/codepage/codepage.h"
#include "platform/html/clipboard_probe.h"
#include "platform/kit/ui_thread.h"

using com::Object;

namespace {

// Creates the QGuiApplication once per process and calls kit::StartUiThreadHandOff right after it.
// argc and argv are static so that they outlive the application, as Qt requires.
void EnsureApplication() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "html_document_test";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        kit::StartUiThreadHandOff();
    }
}

// The program's clipboard page, with the picture's path in place of its marker.
Text ClipboardHtml(const Text& path) {
    Text html =
        "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<title>Copy Gif Image</title>\r\n</head>\r\n\r\n<body>\r\n"
        "<img src=\"[&GifFileName]\"  alt=\"\" id=\"img\" />\r\n</body>\r\n\r\n</html>\r\n";
    // The size check pins the page text, CR LF line ends included, so that any edit to it shows up
    // here.
    EXPECT_EQ(html.size(), 150u);
    // The marker "[&GifFileName]" is 14 characters long; the path that replaces it may be of any
    // length.
    html.replace(html.find("[&GifFileName]"), 14, path);
    return html;
}

// The copy as the program makes it: write, body, control range, element, add, copy.
bool CopyThroughDocument(const Text& path) {
    // The steps run in the program's order. body.Clear() drops this reference to the body before
    // the element is looked up, so the range has to work without it. The boolean result of
    // execCommand is the helper's result.
    Object document = Object::Create(html::kHtmlDocumentClass);
    document.Call("write", {ClipboardHtml(path)});
    Object body = document.GetObjectProperty("body");
    Object range = body.CallObject("createControlRange", {});
    body.Clear();
    Object element = document.CallObject("getElementById", {"img"});
    range.Call("add", {element});
    return range.CallBool("execCommand", {"copy", false, 0});
}

QByteArray Format(const char* mime) {
    // A missing format also gives empty bytes; a clipboard with no data at all gives an empty
    // array instead of a null dereference.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(mime) : QByteArray();
}

class HtmlDocumentTest : public testing::Test {
protected:
    void SetUp() override {
        // folder_ lies inside the temporary directory, so each test gets a fresh folder. The
        // clipboard is cleared so no earlier test's formats are seen.
        EnsureApplication();
        ASSERT_TRUE(data_.isValid());
        // "誠" is D5 5C in code page 936: its second byte is a backslash.
        folder_ = data_.path() + QString::fromUtf8("/\xE8\xAA\xA0 data");
        ASSERT_TRUE(QDir().mkpath(folder_ + "/Quillmar"));
        html::probe::ClearClipboard();
    }

    // The path text as the program builds it: the data folder, then "Quillmar\1.gif".
    Text ProgramPath() const { return codepage::Utf8ToCp936(folder_.toStdString() + "/") + "Quillmar\\1.gif"; }
    QString FilePath() const { return folder_ + "/Quillmar/1.gif"; }
    // This is the percent-encoded file URL; the clipboard formats are compared with it byte for
    // byte.
    QByteArray FileUrl() const { return QUrl::fromLocalFile(FilePath()).toEncoded(); }

    // Truncate makes sure a shorter picture does not keep the tail of a longer one written earlier
    // in the same test.
    void WritePicture(const QByteArray& bytes) const {
        QFile file(FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir data_;
    QString folder_;
};

// A picture file's bytes, NULs, CR LF and a byte past 0x7F included.
constexpr char kPictureBytes[] =
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\n\x00\x01\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02L\x01\x00;\r\n\x1a";
// sizeof counts the literal's terminating NUL, so one is subtracted. The explicit length keeps the
// embedded NULs that a C-string constructor would stop at.
const QByteArray kPicture(kPictureBytes, sizeof kPictureBytes - 1);

// The type and the decoded bytes of the one <img> in the clipboard's HTML whose source is a data: URL
// in base64; nothing when the HTML holds no such img.
struct InlinePicture {
    QByteArray type;
    QByteArray bytes;
};
// The pattern is anchored with ^ and $, so any text around the single img makes the match fail.
// Capture 1 is the type and capture 2 the base64 payload. Latin-1 maps each byte to one character
// and back, so bytes pass through unchanged. Invalid base64 aborts the decoding and gives nullopt
// rather than partial bytes.
std::optional<InlinePicture> InlinePictureOf(const QByteArray& html) {
    static const QRegularExpression img(QStringLiteral("^<img src=\"data:([^;\",]*);base64,([^\"]*)\">$"));
    const QRegularExpressionMatch match = img.match(QString::fromLatin1(html));
    if (!match.hasMatch()) return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(match.captured(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return InlinePicture{match.captured(1).toLatin1(), *decoded};
}

}  // namespace

// Besides the three formats, the test checks that the URL percent-encodes the folder's non-ASCII
// character and its space. It also checks that x-special/gnome-copied-files is "copy\n" followed
// by the URL, that the single URL converts back to the file's path, and that no document is alive
// once the helper's objects have gone.
TEST_F(HtmlDocumentTest, CopyPutsTheExactBytesTheHtmlAndTheFileOnTheClipboard) {
    WritePicture(kPicture);
    EXPECT_TRUE(CopyThroughDocument(ProgramPath()));

    const QByteArray url = FileUrl();
    EXPECT_TRUE(url.startsWith("file:///"));
    EXPECT_TRUE(url.contains("/%E8%AA%A0%20data/Quillmar/1.gif")) << url.toStdString();
    EXPECT_EQ(Format("image/gif"), kPicture);
    const std::optional<InlinePicture> inlined = InlinePictureOf(Format("text/html"));
    ASSERT_TRUE(inlined) << Format("text/html").toStdString();
    EXPECT_EQ(inlined->type, "image/gif");
    EXPECT_EQ(inlined->bytes, kPicture);
    EXPECT_EQ(Format("text/uri-list"), url + "\r\n");
    EXPECT_EQ(Format("x-special/gnome-copied-files"), "copy\n" + url);
    ASSERT_EQ(QGuiApplication::clipboard()->mimeData()->urls().size(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls()[0].toLocalFile(), FilePath());
    EXPECT_EQ(html::LiveDocuments(), 0);
}

// Whatever picture the server sent lies in "1.gif": the HTML carries it with the type its bytes name,
// and bytes of no known picture type by the file's address.
TEST_F(HtmlDocumentTest, HtmlCarriesThePictureInlineWithTheTypeItsBytesName) {
    // Each case writes its bytes as 1.gif. A nonempty type means the HTML must hold those bytes
    // inline under that type. An empty type means the HTML is only an img with the file URL. In
    // every case image/gif carries the bytes unchanged and the URI list names the file.
    const struct {
        QByteArray bytes;
        QByteArray type;  // empty: the file's URL in place of the picture
    } cases[] = {
        {QByteArray("GIF87a\x02\x00\x01\x00\x00\x00\x00;", 14), "image/gif"},
        {QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff", 17), "image/png"},
        {QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11), "image/jpeg"},
        {QByteArray("BM\x3e\x00\x00\x00\x00\x00\x00\x00\x3e", 11), "image/bmp"},
        {QByteArray("RIFF\x1a\x00\x00\x00WEBPVP8L\x0d", 17), "image/webp"},
        {QByteArray("RIFF\x1a\x00\x00\x00WAVEfmt ", 16), ""},
        {QByteArray("GIF8"), ""},
        {QByteArray("<html>not a picture</html>"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        WritePicture(c.bytes);
        // The clipboard is cleared for each case so the checks see only this copy's formats.
        html::probe::ClearClipboard();
        EXPECT_TRUE(CopyThroughDocument(ProgramPath()));
        EXPECT_EQ(Format("image/gif"), c.bytes);
        EXPECT_EQ(Format("text/uri-list"), FileUrl() + "\r\n");
        if (c.type.isEmpty()) {
            EXPECT_EQ(Format("text/html"), "<img src=\"" + FileUrl() + "\">");
            continue;
        }
        const std::optional<InlinePicture> inlined = InlinePictureOf(Format("text/html"));
        ASSERT_TRUE(inlined) << Format("text/html").toStdString();
        EXPECT_EQ(inlined->type, c.type);
        EXPECT_EQ(inlined->bytes, c.bytes);
    }
}

// A picture of more than 16 MB is not carried in the HTML, which would hold it a third larger once more:
// the HTML refers to the file by its URL, and the exact bytes still go as "image/gif".
TEST_F(HtmlDocumentTest, HtmlRefersToAPictureOfMoreThan16MbByTheFilesUrl) {
    // 16 << 20 is 16,777,216 bytes. A picture of exactly that size must still be inlined and one
    // byte more must not, which pins the rule to "greater than".
    constexpr qsizetype kLimit = 16 << 20;
    for (const qsizetype size : {kLimit, kLimit + 1}) {
        SCOPED_TRACE(size);
        // The six bytes "GIF89a" plus size − 6 filler bytes make a picture of exactly size bytes.
        const QByteArray picture = "GIF89a" + QByteArray(size - 6, '\x7f');
        WritePicture(picture);
        html::probe::ClearClipboard();
        EXPECT_TRUE(CopyThroughDocument(ProgramPath()));
        // EXPECT_TRUE on == is used instead of EXPECT_EQ so that a failure does not print arrays
        // of 16 MB.
        EXPECT_TRUE(Format("image/gif") == picture);
        EXPECT_EQ(Format("text/uri-list"), FileUrl() + "\r\n");
        const QByteArray html = Format("text/html");
        if (size > kLimit) {
            EXPECT_EQ(html, "<img src=\"" + FileUrl() + "\">");
            continue;
        }
        const std::optional<InlinePicture> inlined = InlinePictureOf(html);
        ASSERT_TRUE(inlined) << html.left(100).toStdString();
        EXPECT_EQ(inlined->type, "image/gif");
        EXPECT_TRUE(inlined->bytes == picture);
    }
}

// A missing file and an empty file both leave out image/gif entirely. The copy still succeeds, and
// the HTML and the URI list still refer to the file.
TEST_F(HtmlDocumentTest, UnreadableOrEmptyPictureStillCopiesTheReference) {
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists);
        QFile::remove(FilePath());
        if (exists) WritePicture(QByteArray());
        html::probe::ClearClipboard();
        EXPECT_TRUE(CopyThroughDocument(ProgramPath()));
        EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/gif"));
        EXPECT_EQ(Format("text/html"), "<img src=\"" + FileUrl() + "\">");
        EXPECT_EQ(Format("text/uri-list"), FileUrl() + "\r\n");
    }
}

// The relative source is resolved against the current folder at the time of the copy. The folder
// is therefore switched only around the copy and restored before the checks.
TEST_F(HtmlDocumentTest, RelativeSourcesAreTakenFromTheCurrentFolder) {
    WritePicture(kPicture);
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder_));
    EXPECT_TRUE(CopyThroughDocument("Quillmar\\1.gif"));
    QDir::setCurrent(previous);
    EXPECT_EQ(Format("image/gif"), kPicture);
    EXPECT_EQ(Format("text/uri-list"), FileUrl() + "\r\n");
}

TEST_F(HtmlDocumentTest, CopyFromAWorkerIsDoneOnTheUiThread) {
    WritePicture(kPicture);
    // The copy runs on a std::async thread while this thread keeps processing Qt events every 5 ms
    // until the future is ready, so work the copy hands to the UI thread can run.
    auto copy = std::async(std::launch::async, [path = ProgramPath()] { return CopyThroughDocument(path); });
    while (copy.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(copy.get());
    EXPECT_EQ(Format("image/gif"), kPicture);
}

TEST_F(HtmlDocumentTest, EmptyObjectsAndUnknownMembersAreSilent) {
    WritePicture(kPicture);
    // None of these names creates an object. Every call on the resulting empty Object gives an
    // empty result or false instead of failing. The unbraced id fails here, while the braced
    // lowercase form below does create a document.
    for (const char* unknown : {"", "{00000000-0000-0000-0000-000000000000}", "htmlfile", "25336920-03F9-11CF-8FD0-00AA00686F13"}) {
        SCOPED_TRACE(unknown);
        const Object nothing = Object::Create(unknown);
        EXPECT_TRUE(nothing.IsEmpty());
        EXPECT_TRUE(nothing.CallMethod("write", {"x"}).IsEmpty());
        EXPECT_TRUE(nothing.GetObjectProperty("body").IsEmpty());
        EXPECT_FALSE(nothing.CallBool("execCommand", {"copy", false, 0}));
    }
    EXPECT_FALSE(Object::Create("{25336920-03f9-11cf-8fd0-00aa00686f13}").IsEmpty());

    Object document = Object::Create(html::kHtmlDocumentClass);
    document.Call("WRITE", {ClipboardHtml(ProgramPath())});  // names bind in any case
    EXPECT_TRUE(document.CallMethod("noSuchMethod", {}).IsEmpty());
    EXPECT_TRUE(document.GetProperty("noSuchProperty").IsEmpty());
    EXPECT_TRUE(document.CallObject("body", {}).IsEmpty());           // a property, not a method
    EXPECT_TRUE(document.GetObjectProperty("write").IsEmpty());       // a method, not a property
    EXPECT_TRUE(document.CallMethod("write", {1}).IsEmpty());         // wrong argument type
    EXPECT_TRUE(document.CallObject("getElementById", {"nope"}).IsEmpty());
    EXPECT_TRUE(document.CallObject("getElementById", {}).IsEmpty());

    // The range exists, but copying fails while it holds no element. A string, the document
    // itself, an empty Object and another document's element are not taken by add, so the copy
    // still fails and no URI list appears.
    Object range = document.GetObjectProperty("body").CallObject("createControlRange", {});
    ASSERT_FALSE(range.IsEmpty());
    EXPECT_FALSE(range.CallBool("execCommand", {"copy", false, 0}));  // nothing in the range
    range.Call("add", {"img"});                                       // not an element
    range.Call("add", {document});
    range.Call("add", {Object()});
    Object other = Object::Create(html::kHtmlDocumentClass);
    other.Call("write", {ClipboardHtml(ProgramPath())});
    range.Call("add", {other.CallObject("getElementById", {"img"})});  // another document's element
    EXPECT_FALSE(range.CallBool("execCommand", {"copy", false, 0}));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat("text/uri-list"));

    range.Call("add", {document.CallObject("getElementById", {"img"})});
    // With this document's element added, only the copy command works. "paste" and a call with no
    // arguments return false, while "Copy" with only the command argument succeeds.
    EXPECT_FALSE(range.CallBool("execCommand", {"paste", false, 0}));
    EXPECT_FALSE(range.CallBool("execCommand", {}));
    EXPECT_TRUE(range.CallBool("execCommand", {"Copy"}));
    EXPECT_EQ(Format("image/gif"), kPicture);
}

// Documents are counted by html::LiveDocuments. Clearing the document's Object leaves the document
// alive while the element and the range refer to it; it goes only when the last of them is
// cleared.
TEST_F(HtmlDocumentTest, ObjectsAreReleasedWhenLetGo) {
    ASSERT_EQ(html::LiveDocuments(), 0);
    Object document = Object::Create(html::kHtmlDocumentClass);
    document.Call("write", {ClipboardHtml(ProgramPath())});
    Object element = document.CallObject("getElementById", {"img"});
    Object range = document.GetObjectProperty("body").CallObject("createControlRange", {});
    EXPECT_EQ(html::LiveDocuments(), 1);
    document.Clear();
    EXPECT_EQ(html::LiveDocuments(), 1);  // the element and the range hold it
    element.Clear();
    range.Clear();
    EXPECT_EQ(html::LiveDocuments(), 0);
}

TEST_F(HtmlDocumentTest, IdsAndSourcesAreCodePage936Texts) {
    WritePicture(kPicture);
    const Text id = codepage::Utf8ToCp936("\xE5\x9B\xBE\xE7\x89\x87");  // 图片
    Object document = Object::Create(html::kHtmlDocumentClass);
    // Two writes build one page. The first img has id "img" and another source, so the lookup by
    // the code page 936 id must find the second img, whose source is the program path.
    document.Call("write", {"<body><img id=\"img\" src=\"elsewhere.gif\">"});
    document.Call("write", {"<img id=\"" + id + "\" src=\"" + ProgramPath() + "\"></body>"});
    Object element = document.CallObject("getElementById", {id});
    ASSERT_FALSE(element.IsEmpty());
    Object range = document.GetObjectProperty("body").CallObject("createControlRange", {});
    range.Call("add", {element});
    EXPECT_TRUE(range.CallBool("execCommand", {"copy", false, 0}));
    EXPECT_EQ(Format("image/gif"), kPicture);
    EXPECT_EQ(Format("text/uri-list"), FileUrl() + "\r\n");
}
