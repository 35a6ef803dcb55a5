/*
 * Creates late-bound objects from a fixed class table and routes every typed call through one
 * Invoke helper. Create matches the class text against the table without regard to ASCII case,
 * unless tests have marked the classes unavailable. Each call reaches the object's Dispatch; an
 * empty object or a nullopt answer becomes an empty Value, which the typed forms turn into the
 * empty object or false.
 */
#include "platform/html/com_object.h"

#include <atomic>

#include "platform/html/html_document.h"

namespace com {
namespace {

struct ClassEntry {
    std::string_view classText;
    Object (*create)();
};

std::atomic<bool> classesUnavailable{false};

// One entry, the HTML document class; since SameName folds case, its braced CLSID matches written
// in upper or lower case.
constexpr ClassEntry kClasses[] = {
    {html::kHtmlDocumentClass, &html::CreateHtmlDocument},
};

Value Invoke(Dispatch* dispatch, std::string_view member, InvokeKind kind,
             std::initializer_list<Value> arguments) {
    if (!dispatch) {
        return {};
    }
    std::optional<Value> result = dispatch->Invoke(member, kind, std::span(arguments.begin(), arguments.size()));
    return result ? std::move(*result) : Value();
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
    // Differing lengths never match; otherwise each byte is compared after folding A to Z only, so
    // "Write" and "WRITE" match but non-ASCII bytes must be equal.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

void SetClassesUnavailable(bool unavailable) { classesUnavailable = unavailable; }

Object Object::Create(const Text& classText) {
    if (classesUnavailable) {
        return {};
    }
    for (const ClassEntry& entry : kClasses) {
        if (SameName(classText, entry.classText)) {
            return entry.create();
        }
    }
    return {};
}

Value Object::CallMethod(std::string_view method, std::initializer_list<Value> arguments) const {
    return Invoke(dispatch_.get(), method, InvokeKind::Method, arguments);
}

Value Object::GetProperty(std::string_view property) const {
    return Invoke(dispatch_.get(), property, InvokeKind::PropertyGet, {});
}

void Object::Call(std::string_view method, std::initializer_list<Value> arguments) const {
    CallMethod(method, arguments);
}

Object Object::CallObject(std::string_view method, std::initializer_list<Value> arguments) const {
    const Value result = CallMethod(method, arguments);
    const Object* object = result.AsObject();
    return object ? *object : Object();
}

bool Object::CallBool(std::string_view method, std::initializer_list<Value> arguments) const {
    const Value result = CallMethod(method, arguments);
    if (const bool* boolean = result.AsBool()) {
        return *boolean;
    }
    // Besides a boolean, a non-zero integer counts as true; text, objects and empty results give
    // false.
    const std::int32_t* integer = result.AsInteger();
    return integer && *integer != 0;
}

Object Object::GetObjectProperty(std::string_view property) const {
    const Value result = GetProperty(property);
    const Object* object = result.AsObject();
    return object ? *object : Object();
}

}  // namespace com
