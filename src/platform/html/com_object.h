#pragma once
// Late-bound objects: created from a class text, their methods called and properties read by member
// name at run time. Objects are reference-counted; an object is released when its last reference is
// let go. Nothing here ever shows or throws anything: a call on an empty object, an unknown member or
// a failing call gives an empty result.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "base/text.h"

namespace com {

class Dispatch;
class Value;

class Object {
public:
    Object() = default;
    explicit Object(std::shared_ptr<Dispatch> dispatch) : dispatch_(std::move(dispatch)) {}

    // An object of the class named by a CLSID in braces (any case); the empty object when no such
    // class exists.
    static Object Create(const Text& classText);

    bool IsEmpty() const { return dispatch_ == nullptr; }
    // Lets go of this reference.
    void Clear() { dispatch_.reset(); }

    // Members are named case-insensitively. Text arguments and results are code page 936.
    Value CallMethod(std::string_view method, std::initializer_list<Value> arguments) const;
    Value GetProperty(std::string_view property) const;

    // Typed forms: a result of another type (or none) gives the empty object, false.
    void Call(std::string_view method, std::initializer_list<Value> arguments) const;
    Object CallObject(std::string_view method, std::initializer_list<Value> arguments) const;
    bool CallBool(std::string_view method, std::initializer_list<Value> arguments) const;
    Object GetObjectProperty(std::string_view property) const;

    // The implementation behind the object, for implementations that take their own objects as
    // arguments.
    Dispatch* Implementation() const { return dispatch_.get(); }

private:
    std::shared_ptr<Dispatch> dispatch_;
};

// An argument or result: empty, a text, a boolean, a 32-bit integer or an object.
class Value {
public:
    Value() = default;
    Value(const char* text) : value_(Text(text ? text : "")) {}
    Value(Text text) : value_(std::move(text)) {}
    Value(bool boolean) : value_(boolean) {}
    Value(std::int32_t integer) : value_(integer) {}
    Value(Object object) : value_(std::move(object)) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    const Text* AsText() const { return std::get_if<Text>(&value_); }
    const bool* AsBool() const { return std::get_if<bool>(&value_); }
    const std::int32_t* AsInteger() const { return std::get_if<std::int32_t>(&value_); }
    const Object* AsObject() const { return std::get_if<Object>(&value_); }

private:
    std::variant<std::monostate, Text, bool, std::int32_t, Object> value_;
};

enum class InvokeKind { Method, PropertyGet };

// What an object's class implements: one entry point bound by member name.
class Dispatch {
public:
    virtual ~Dispatch() = default;
    // The result, or nullopt when the member is unknown or the call fails.
    virtual std::optional<Value> Invoke(std::string_view member, InvokeKind kind,
                                        std::span<const Value> arguments) = 0;
};

// Tests: while set, Create gives the empty object for every class, as on a machine without them.
void SetClassesUnavailable(bool unavailable);

// Member names compare without regard to ASCII case.
bool SameName(std::string_view a, std::string_view b);

}  // namespace com
