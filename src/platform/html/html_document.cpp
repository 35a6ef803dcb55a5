/*
 * Implements the HTML document class as four Dispatch objects sharing one DocumentState through
 * shared pointers: the document, its body, control ranges and element objects. A write appends
 * text to the state's source and re-scans it for img elements; getElementById hands out element
 * objects, a range collects their src texts through add, and execCommand("copy") passes them to
 * CopyPicturesToClipboard. Because every one of these objects holds the state, a document counts
 * as live until its last body, range or element object is gone.
 */
#include "platform/html/html_document.h"

#include <atomic>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/html/img_elements.h"
#include "platform/html/picture_clipboard.h"

namespace html {
namespace {

using com::InvokeKind;
using com::SameName;
using com::Value;

// Changed only by DocumentState's constructor and destructor, so it counts states, not Dispatch
// objects.
std::atomic<int> liveDocuments{0};

struct DocumentState {
    DocumentState() { ++liveDocuments; }
    ~DocumentState() { --liveDocuments; }
    DocumentState(const DocumentState&) = delete;
    DocumentState& operator=(const DocumentState&) = delete;

    std::string source;  // everything written, UTF-8
    // Rebuilt on every write; element objects already handed out keep the shared entries they were
    // given.
    std::vector<std::shared_ptr<const ImageElement>> elements;
};

using Arguments = std::span<const Value>;

bool IsMethod(std::string_view member, InvokeKind kind, std::string_view name) {
    return kind == InvokeKind::Method && SameName(member, name);
}

// A property read with arguments does not count as a property here and falls through to nullopt.
bool IsProperty(std::string_view member, InvokeKind kind, Arguments arguments, std::string_view name) {
    return kind == InvokeKind::PropertyGet && arguments.empty() && SameName(member, name);
}

class ElementObject : public com::Dispatch {
public:
    ElementObject(std::shared_ptr<DocumentState> document, std::shared_ptr<const ImageElement> element)
        : document_(std::move(document)), element_(std::move(element)) {}

    std::optional<Value> Invoke(std::string_view, InvokeKind, Arguments) override { return std::nullopt; }

    const DocumentState* Document() const { return document_.get(); }
    const ImageElement& Element() const { return *element_; }

private:
    std::shared_ptr<DocumentState> document_;
    std::shared_ptr<const ImageElement> element_;
};

class ControlRangeObject : public com::Dispatch {
public:
    explicit ControlRangeObject(std::shared_ptr<DocumentState> document) : document_(std::move(document)) {}

    std::optional<Value> Invoke(std::string_view member, InvokeKind kind, Arguments arguments) override {
        if (IsMethod(member, kind, "add")) return Add(arguments);
        if (IsMethod(member, kind, "execCommand")) return ExecCommand(arguments);
        return std::nullopt;
    }

private:
    std::optional<Value> Add(Arguments arguments) {
        const com::Object* object = arguments.size() == 1 ? arguments[0].AsObject() : nullptr;
        const auto* element = object ? dynamic_cast<const ElementObject*>(object->Implementation()) : nullptr;
        // Only element objects of this same document are accepted; an element of another document,
        // or any other object, fails the call.
        if (!element || element->Document() != document_.get()) {
            return std::nullopt;
        }
        // The src text is copied, so later writes do not change what the range holds; adding one
        // element twice lists its src twice.
        sources_.push_back(element->Element().src);
        return Value();
    }

    // execCommand(command [, show user interface [, value]]); only "copy" is known.
    std::optional<Value> ExecCommand(Arguments arguments) {
        const Text* command = arguments.empty() ? nullptr : arguments[0].AsText();
        // Arguments after the command are not checked; an empty range still reaches the copy, with
        // no sources.
        if (!command || arguments.size() > 3 || !SameName(*command, "copy")) {
            return std::nullopt;
        }
        return Value(CopyPicturesToClipboard(sources_));
    }

    std::shared_ptr<DocumentState> document_;
    std::vector<std::string> sources_;
};

class BodyObject : public com::Dispatch {
public:
    explicit BodyObject(std::shared_ptr<DocumentState> document) : document_(std::move(document)) {}

    std::optional<Value> Invoke(std::string_view member, InvokeKind kind, Arguments arguments) override {
        // Each call makes a new range with its own empty source list.
        if (IsMethod(member, kind, "createControlRange") && arguments.empty()) {
            return Value(com::Object(std::make_shared<ControlRangeObject>(document_)));
        }
        return std::nullopt;
    }

private:
    std::shared_ptr<DocumentState> document_;
};

class DocumentObject : public com::Dispatch {
public:
    std::optional<Value> Invoke(std::string_view member, InvokeKind kind, Arguments arguments) override {
        if (IsMethod(member, kind, "write")) return Write(arguments);
        if (IsMethod(member, kind, "getElementById")) return GetElementById(arguments);
        if (IsProperty(member, kind, arguments, "body")) {
            return Value(com::Object(std::make_shared<BodyObject>(state_)));
        }
        return std::nullopt;
    }

private:
    // write(text, ...): the texts are added to the document.
    std::optional<Value> Write(Arguments arguments) {
        for (const Value& argument : arguments) {
            // All arguments are checked before any is appended, so a non-text argument leaves the
            // document unchanged.
            if (!argument.AsText()) return std::nullopt;
        }
        for (const Value& argument : arguments) {
            state_->source += codepage::Cp936ToUtf8(*argument.AsText());
        }
        // The whole source is re-scanned, so a tag split across writes is found once complete:
        // write("<img id=a") then write(" src=b>") leaves one element with id a and src b.
        state_->elements.clear();
        for (ImageElement& element : FindImageElements(state_->source)) {
            state_->elements.push_back(std::make_shared<const ImageElement>(std::move(element)));
        }
        return Value();
    }

    // The first element with the id, or the empty object when none has it.
    std::optional<Value> GetElementById(Arguments arguments) {
        const Text* id = arguments.size() == 1 ? arguments[0].AsText() : nullptr;
        if (!id) {
            return std::nullopt;
        }
        const std::string wanted = codepage::Cp936ToUtf8(*id);
        for (const auto& element : state_->elements) {
            // An empty id matches nothing, not even elements that have no id.
            if (!wanted.empty() && element->id == wanted) {
                return Value(com::Object(std::make_shared<ElementObject>(state_, element)));
            }
        }
        // Not finding the id still succeeds, with the empty object, unlike a bad argument, which
        // gives nullopt.
        return Value(com::Object());
    }

    std::shared_ptr<DocumentState> state_ = std::make_shared<DocumentState>();
};

}  // namespace

com::Object CreateHtmlDocument() { return com::Object(std::make_shared<DocumentObject>()); }

int LiveDocuments() { return liveDocuments.load(); }

}  // namespace html
