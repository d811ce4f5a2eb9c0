// COM-style objects: counted references reached through holders, variants, members addressed
// by name, classes created by ProgID, and the per-thread initialisation that creation needs.
// Every operation on a member fails silently with the empty value of its result.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/core/text.h"

namespace com {

class Object;
class Variant;

/// A holder: empty, or one counted reference to an object. Copying adds a reference, clearing
/// or destroying the holder releases its own.
class ComObject {
public:
    ComObject() = default;
    ComObject(const ComObject& other);
    ComObject(ComObject&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComObject& operator=(const ComObject& other);
    ComObject& operator=(ComObject&& other) noexcept;
    ~ComObject();

    /// Takes one new reference to `object` (AddRef); a null object gives an empty holder.
    static ComObject AddReference(Object* object);

    bool IsEmpty() const { return object_ == nullptr; }
    /// The held object, still owned by the holder; null when empty.
    Object* Get() const { return object_; }
    /// The held object's reference count; 0 when empty.
    std::uint32_t ReferenceCount() const;

    friend bool operator==(const ComObject& a, const ComObject& b) { return a.object_ == b.object_; }

private:
    Object* object_ = nullptr; // one counted reference, released by the destructor
};

/// The kinds of value a Variant holds, numbered by their OLE Automation type codes.
enum class VariantType : std::uint16_t {
    Empty = 0,
    Integer = 3, ///< 32-bit signed integer (VT_I4)
    Double = 5,
    String = 8, ///< UTF-16 string
    Object = 9,
    Boolean = 11,
};

/// An automation value. A default Variant is empty; copying adds a reference to an object.
/// Strings are immutable once stored, so copies share their units: each copy still owns its
/// string for as long as it lives, whatever happens to the others.
class Variant {
public:
    Variant() = default;
    explicit Variant(std::int32_t value) : value_(value) {}
    explicit Variant(double value) : value_(value) {}
    explicit Variant(bool value) : value_(value) {}
    explicit Variant(std::u16string value)
        : value_(std::make_shared<const std::u16string>(std::move(value))) {}
    explicit Variant(ComObject object) : value_(std::move(object)) {}

    VariantType Type() const;
    bool IsEmpty() const { return value_.index() == 0; }
    const std::int32_t* Integer() const { return std::get_if<std::int32_t>(&value_); }
    const double* Double() const { return std::get_if<double>(&value_); }
    const bool* Boolean() const { return std::get_if<bool>(&value_); }
    const std::u16string* String() const {
        const auto* shared = std::get_if<SharedString>(&value_);
        return shared != nullptr ? shared->get() : nullptr;
    }
    /// The string's storage, to keep it beyond the variant's life; null for other kinds.
    std::shared_ptr<const std::u16string> SharedStringValue() const {
        const auto* shared = std::get_if<SharedString>(&value_);
        return shared != nullptr ? *shared : nullptr;
    }
    const ComObject* Object() const { return std::get_if<ComObject>(&value_); }

    friend bool operator==(const Variant& a, const Variant& b);

private:
    using SharedString = std::shared_ptr<const std::u16string>;
    std::variant<std::monostate, std::int32_t, double, bool, SharedString, ComObject> value_;
};

/// The arguments of a method call, in order, borrowed from the caller.
using Arguments = std::span<const std::reference_wrapper<const Variant>>;

/// The base of every class: a real reference count and members addressed by name (names
/// compare without regard to ASCII letter case). Objects are made with MakeObject and reached
/// only through holders; the last Release destroys the object.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t AddRef();
    std::uint32_t Release();
    std::uint32_t ReferenceCount() const { return references_; }

    /// The property `name`, with `index` when one is passed; nothing when the object has no
    /// such property or refuses the index.
    virtual std::optional<Variant> GetProperty(std::string_view name, const Variant* index);
    /// Sets the property; false when the object has no such property or refuses the value.
    virtual bool PutProperty(std::string_view name, const Variant& value);
    /// Calls the method; nothing when the object has no such method or the call fails.
    virtual std::optional<Variant> CallMethod(std::string_view name, Arguments arguments);

protected:
    Object() = default;
    virtual ~Object() = default;

private:
    std::uint32_t references_ = 0;
};

/// A new object of class T holding its first reference.
template <typename T, typename... Args>
ComObject MakeObject(Args&&... args) {
    // The count owns the object from here on: the last Release deletes it.
    return ComObject::AddReference(new T(std::forward<Args>(args)...));
}

/// True when `name` names the member `member` (ASCII letter case ignored).
bool IsMemberName(std::string_view name, std::string_view member);

// ---- Conversions between values ---------------------------------------------------------

/// The standard conversion of a value to a string: true "-1", false "0", empty "", numbers in
/// decimal; nothing for an object.
std::optional<std::u16string> VariantToString(const Variant& value);
/// The value as an integer (reals round half to even); nothing when it does not convert or
/// lies outside the 32-bit range.
std::optional<std::int32_t> VariantToInteger(const Variant& value);
/// The value as a real; nothing when it does not convert.
std::optional<double> VariantToDouble(const Variant& value);
/// The value as a boolean (non-zero numbers are true); nothing when it does not convert.
std::optional<bool> VariantToBoolean(const Variant& value);

/// GBK text (system code page) as a UTF-16 string; a missing text gives the empty string.
std::u16string TextToString(const core::Text& text);
/// A UTF-16 string as new GBK text; the empty string gives the missing text.
core::Text StringToText(std::u16string_view string);

// ---- The runtime's holder and variant operations ----------------------------------------

/// Releases the held reference, if any, and leaves the holder empty.
void ComObjectClear(ComObject& holder);
/// Makes `destination` refer to what `source` refers to, adding one reference.
void ComObjectCopy(ComObject& destination, const ComObject& source);
bool ComObjectIsEmpty(const ComObject& holder);
/// Fills the holder with a new instance of the class registered under `progId`. Fails, leaving
/// the holder as it was, when the ProgID is unknown, the calling thread has not initialised COM
/// or the class refuses the instance.
bool ComObjectCreate(ComObject& holder, std::string_view progId);

/// Releases what the variant held and leaves it empty.
void ClearVariant(Variant& value);
/// Makes `destination` a copy of `source` (an object gains a reference).
void CopyVariant(Variant& destination, const Variant& source);
/// Releases what the variant held, then stores the value; a text becomes a UTF-16 string.
void VariantAssign(Variant& destination, const core::Text& text);
void VariantAssign(Variant& destination, std::int32_t value);
void VariantAssign(Variant& destination, bool value);
void VariantAssign(Variant& destination, const char*) = delete; // would silently become a bool
/// A new GBK text from the value: a string converted in the system code page, other values
/// through VariantToString. The empty string and a value that does not convert give the
/// missing text.
core::Text VariantToText(const Variant& value);

// ---- Members by name --------------------------------------------------------------------

/// Sets the property; false (and nothing happens) when the holder is empty, the object lacks
/// the property or refuses the value.
bool ComWriteProperty(const ComObject& holder, std::string_view name, const Variant& value);
/// The property's value; empty on any failure.
Variant ComReadProperty(const ComObject& holder, std::string_view name);
Variant ComReadProperty(const ComObject& holder, std::string_view name, const Variant& index);
/// The object the property gives; an empty holder on any failure or when it is no object.
ComObject ComReadObjectProperty(const ComObject& holder, std::string_view name);
ComObject ComReadObjectProperty(const ComObject& holder, std::string_view name, const Variant& index);
/// The property as a real; 0 on any failure.
double ComReadNumberProperty(const ComObject& holder, std::string_view name);
/// The property as new GBK text (VariantToText); the missing text on any failure.
core::Text ComReadTextProperty(const ComObject& holder, std::string_view name);
/// The object the method returns; an empty holder on any failure or when it is no object.
ComObject ComCallObjectMethod(const ComObject& holder, std::string_view name,
                              std::initializer_list<std::reference_wrapper<const Variant>> arguments);
/// The method's result as new GBK text (VariantToText); the missing text on any failure.
core::Text ComCallTextMethod(const ComObject& holder, std::string_view name,
                             std::initializer_list<std::reference_wrapper<const Variant>> arguments);

// ---- Per-thread initialisation -----------------------------------------------------------

inline constexpr std::int32_t kOk = 0;                 ///< S_OK: first initialisation
inline constexpr std::int32_t kAlreadyInitialized = 1; ///< S_FALSE: nested, still counted

/// Initialises COM for the calling thread; nests, each call counted. `reserved` is ignored.
std::int32_t CoInitialize(void* reserved);
/// Ends one initialisation of the calling thread; nothing when none is held.
void CoUninitialize();
/// How many initialisations the calling thread holds.
std::uint32_t InitializationCount();

// ---- Classes by ProgID -------------------------------------------------------------------

/// The ProgID of the platform's regular-expression engine class (registered by platform/regex_engine).
inline constexpr std::string_view kRegExpProgId = "VBScript.RegExp";

/// Makes a new instance; an empty holder refuses the creation.
using ClassFactory = std::function<ComObject()>;

/// Registers `factory` under `progId` (letter case ignored) for every thread and gives the
/// factory it replaces (empty when there was none). An empty factory unregisters.
ClassFactory RegisterClass(std::string_view progId, ClassFactory factory);

// ---- Observing references and initialisations (for tests) --------------------------------

enum class ComEvent { AddRef, Release, Initialize, Uninitialize };
/// Called on the thread where the event happens, with the object (null for the two
/// initialisation events) and the count after the event.
using ComEventObserver = std::function<void(ComEvent event, const Object* object, std::uint32_t count)>;
/// Sets the calling thread's observer (an empty function removes it); gives the previous one.
ComEventObserver SetComEventObserver(ComEventObserver observer);

} // namespace com
