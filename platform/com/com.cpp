// Holders, variants, members by name, the class registry and per-thread initialisation.
#include "platform/com/com.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "platform/codepage/codepage.h"

namespace com {
namespace {

// Counts this thread's CoInitialize calls not yet matched by CoUninitialize. ComObjectCreate
// refuses while it is zero, so each thread must initialise for itself, whatever other threads have
// done.
thread_local std::uint32_t initializationCount = 0;
// The observer is per thread, so AddRef and Release events reach only the observer set on the
// thread that makes the call.
thread_local ComEventObserver eventObserver;

// Called after each counted change with the new count; does nothing while this thread has no
// observer.
void Notify(ComEvent event, const Object* object, std::uint32_t count) {
    if (eventObserver) {
        eventObserver(event, object, count);
    }
}

using core::EqualIgnoringAsciiCase;

// Widens each byte to a unit of the same value, which keeps ASCII text, such as the output of
// to_string and snprintf, unchanged.
std::u16string AsciiToString(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Fifteen significant digits, as the standard variant conversion writes a real.
std::u16string DoubleToString(double value) {
    // 32 bytes hold the longest "%.15G" text. For example, "-1.23456789012346E+308" is 22
    // characters; 0.1 gives "0.1" and 1e20 gives "1E+20".
    char buffer[32];
    // A negative result from snprintf (an encoding error) yields an empty string instead of a
    // bogus length.
    const int length = std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return AsciiToString(std::string_view(buffer, length > 0 ? static_cast<std::size_t>(length) : 0));
}

// Shared by all threads and guarded by the mutex. It is a linear list whose names compare ignoring
// ASCII case, so "Foo.Bar" and "foo.bar" are one entry.
struct ClassRegistry {
    std::mutex mutex;
    std::vector<std::pair<std::string, ClassFactory>> classes;
};

// A function-local static, built once on first use; the language makes that first initialisation
// thread-safe.
ClassRegistry& Registry() {
    static ClassRegistry registry;
    return registry;
}

// An empty holder gives nullopt, as does an object that does not know the member. A null index
// means a plain, unindexed read.
std::optional<Variant> ReadMember(const ComObject& holder, std::string_view name, const Variant* index) {
    if (holder.IsEmpty()) {
        return std::nullopt;
    }
    return holder.Get()->GetProperty(name, index);
}

// The Arguments view points into the initializer list, which lives until the end of the calling
// expression and so outlasts CallMethod.
std::optional<Variant> CallMember(const ComObject& holder, std::string_view name,
                                  std::initializer_list<std::reference_wrapper<const Variant>> arguments) {
    if (holder.IsEmpty()) {
        return std::nullopt;
    }
    return holder.Get()->CallMethod(name, Arguments(arguments.begin(), arguments.size()));
}

// No value, or a value holding no object, gives an empty holder; otherwise the returned copy holds
// its own reference.
ComObject ObjectOf(const std::optional<Variant>& value) {
    if (value && value->Object() != nullptr) {
        return *value->Object();
    }
    return ComObject();
}

} // namespace

// ---- Holders and objects -----------------------------------------------------------------

ComObject::ComObject(const ComObject& other) : object_(other.object_) {
    // The copy shares the pointer, so it counts one more reference.
    if (object_ != nullptr) {
        object_->AddRef();
    }
}

ComObject& ComObject::operator=(const ComObject& other) {
    // Copy-and-swap: the new reference is taken before the old one is released by copy's
    // destructor. Self-assignment therefore never drops the count to zero midway.
    ComObject copy(other);
    std::swap(object_, copy.object_);
    return *this;
}

ComObject& ComObject::operator=(ComObject&& other) noexcept {
    // The old object ends up in taken and is released when taken leaves scope.
    ComObject taken(std::move(other));
    std::swap(object_, taken.object_);
    return *this;
}

ComObject::~ComObject() {
    if (object_ != nullptr) {
        // The holder is emptied before Release runs, so nothing reached from Release sees this
        // holder pointing at an object that may already be deleted.
        std::exchange(object_, nullptr)->Release();
    }
}

// A null pointer gives an empty holder; otherwise the holder adds its own reference.
ComObject ComObject::AddReference(Object* object) {
    ComObject holder;
    if (object != nullptr) {
        object->AddRef();
        holder.object_ = object;
    }
    return holder;
}

// An empty holder reports 0.
std::uint32_t ComObject::ReferenceCount() const { return object_ != nullptr ? object_->ReferenceCount() : 0; }

std::uint32_t Object::AddRef() {
    // The observer sees the count after the increment.
    ++references_;
    Notify(ComEvent::AddRef, this, references_);
    return references_;
}

std::uint32_t Object::Release() {
    // The observer is told before any deletion, so it gets a live pointer even on the last
    // release. For example, count 1 becomes remaining 0, Notify(Release, this, 0) runs, and then
    // the object is deleted.
    const std::uint32_t remaining = --references_;
    Notify(ComEvent::Release, this, remaining);
    if (remaining == 0) {
        delete this; // the last counted reference owned the object
    }
    return remaining;
}

// Defaults for an object with no members: a read gives nullopt, a write false, and a call nullopt.
std::optional<Variant> Object::GetProperty(std::string_view, const Variant*) { return std::nullopt; }
bool Object::PutProperty(std::string_view, const Variant&) { return false; }
std::optional<Variant> Object::CallMethod(std::string_view, Arguments) { return std::nullopt; }

// ASCII case is ignored, so "Value" matches "VALUE".
bool IsMemberName(std::string_view name, std::string_view member) { return EqualIgnoringAsciiCase(name, member); }

// Different types never compare equal, so Integer 1 differs from Double 1.0. Strings compare by
// content.
bool operator==(const Variant& a, const Variant& b) {
    if (a.Type() != b.Type()) {
        return false;
    }
    if (a.Type() == VariantType::String) {
        return *a.String() == *b.String();
    }
    return a.value_ == b.value_;
}

VariantType Variant::Type() const {
    // The cases follow the alternative order of value_, and reordering those alternatives requires
    // changing them. Index 0 and any unlisted index read as Empty.
    switch (value_.index()) {
    case 1: return VariantType::Integer;
    case 2: return VariantType::Double;
    case 3: return VariantType::Boolean;
    case 4: return VariantType::String;
    case 5: return VariantType::Object;
    default: return VariantType::Empty;
    }
}

// ---- Conversions -------------------------------------------------------------------------

std::optional<std::u16string> VariantToString(const Variant& value) {
    switch (value.Type()) {
    case VariantType::Empty: return std::u16string();
    case VariantType::Integer: return AsciiToString(std::to_string(*value.Integer()));
    case VariantType::Double: return DoubleToString(*value.Double());
    // True becomes "-1", matching the -1 that VariantToInteger gives.
    case VariantType::Boolean: return *value.Boolean() ? std::u16string(u"-1") : std::u16string(u"0");
    case VariantType::String: return *value.String();
    case VariantType::Object: break;
    }
    return std::nullopt;
}

std::optional<std::int32_t> VariantToInteger(const Variant& value) {
    switch (value.Type()) {
    case VariantType::Empty: return 0;
    case VariantType::Integer: return *value.Integer();
    case VariantType::Boolean: return *value.Boolean() ? -1 : 0;
    case VariantType::Double: {
        // nearbyint follows the current rounding mode: 2.5 becomes 2, 3.5 becomes 4. The negated
        // range check also rejects NaN, since comparisons with NaN are false, as well as values
        // like 3e9.
        const double rounded = std::nearbyint(*value.Double()); // half to even, the default mode
        if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(rounded);
    }
    case VariantType::String:
    case VariantType::Object: break;
    }
    return std::nullopt;
}

std::optional<double> VariantToDouble(const Variant& value) {
    // A real is returned unrounded, so 2.5 stays 2.5. Other types go through VariantToInteger, so
    // true gives -1.0 and a string gives nullopt.
    if (const double* real = value.Double()) {
        return *real;
    }
    if (auto integer = VariantToInteger(value)) {
        return *integer;
    }
    return std::nullopt;
}

std::optional<bool> VariantToBoolean(const Variant& value) {
    // A real is tested directly, so 0.4 is true although it would round to 0.
    if (const double* real = value.Double()) {
        return *real != 0.0;
    }
    if (auto integer = VariantToInteger(value)) {
        return *integer != 0;
    }
    return std::nullopt;
}

// The text's bytes are read as GBK.
std::u16string TextToString(const core::Text& text) { return codepage::GbkToUtf16(text.Bytes()); }

core::Text StringToText(std::u16string_view string) {
    // Utf16ToGbk gives empty bytes both for empty input and when conversion cannot run; either way
    // the result is an empty Text.
    std::string bytes = codepage::Utf16ToGbk(string);
    return bytes.empty() ? core::Text() : core::Text(std::move(bytes));
}

// ---- Holder and variant operations -------------------------------------------------------

void ComObjectClear(ComObject& holder) { holder = ComObject(); }

void ComObjectCopy(ComObject& destination, const ComObject& source) { destination = source; }

bool ComObjectIsEmpty(const ComObject& holder) { return holder.IsEmpty(); }

bool ComObjectCreate(ComObject& holder, std::string_view progId) {
    if (initializationCount == 0) {
        return false;
    }
    // The factory is copied out under the lock and called after it is released, so a factory may
    // register classes or create objects without blocking on this non-recursive mutex.
    ClassFactory factory;
    {
        ClassRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        for (const auto& [name, registered] : registry.classes) {
            if (EqualIgnoringAsciiCase(name, progId)) {
                factory = registered;
                break;
            }
        }
    }
    if (!factory) {
        return false;
    }
    // A factory that returns an empty holder leaves holder untouched and reports false.
    ComObject instance = factory();
    if (instance.IsEmpty()) {
        return false;
    }
    holder = std::move(instance);
    return true;
}

void ClearVariant(Variant& value) { value = Variant(); }

void CopyVariant(Variant& destination, const Variant& source) { destination = source; }

void VariantAssign(Variant& destination, const core::Text& text) {
    // The old value is dropped before the new string is built.
    destination = Variant();
    destination = Variant(TextToString(text));
}

void VariantAssign(Variant& destination, std::int32_t value) { destination = Variant(value); }

void VariantAssign(Variant& destination, bool value) { destination = Variant(value); }

core::Text VariantToText(const Variant& value) {
    // A string converts directly, skipping the copy that VariantToString would make.
    if (const std::u16string* string = value.String()) {
        return StringToText(*string);
    }
    const std::optional<std::u16string> string = VariantToString(value);
    return string ? StringToText(*string) : core::Text();
}

// ---- Members by name ---------------------------------------------------------------------

bool ComWriteProperty(const ComObject& holder, std::string_view name, const Variant& value) {
    return !holder.IsEmpty() && holder.Get()->PutProperty(name, value);
}

Variant ComReadProperty(const ComObject& holder, std::string_view name) {
    // A missing member or an empty holder reads as an Empty variant, indistinguishable from a
    // member whose value is Empty.
    return ReadMember(holder, name, nullptr).value_or(Variant());
}

Variant ComReadProperty(const ComObject& holder, std::string_view name, const Variant& index) {
    return ReadMember(holder, name, &index).value_or(Variant());
}

ComObject ComReadObjectProperty(const ComObject& holder, std::string_view name) {
    return ObjectOf(ReadMember(holder, name, nullptr));
}

ComObject ComReadObjectProperty(const ComObject& holder, std::string_view name, const Variant& index) {
    return ObjectOf(ReadMember(holder, name, &index));
}

double ComReadNumberProperty(const ComObject& holder, std::string_view name) {
    const std::optional<Variant> value = ReadMember(holder, name, nullptr);
    // Missing, string and object values all read as 0.0.
    return value ? VariantToDouble(*value).value_or(0.0) : 0.0;
}

core::Text ComReadTextProperty(const ComObject& holder, std::string_view name) {
    const std::optional<Variant> value = ReadMember(holder, name, nullptr);
    return value ? VariantToText(*value) : core::Text();
}

ComObject ComCallObjectMethod(const ComObject& holder, std::string_view name,
                              std::initializer_list<std::reference_wrapper<const Variant>> arguments) {
    return ObjectOf(CallMember(holder, name, arguments));
}

core::Text ComCallTextMethod(const ComObject& holder, std::string_view name,
                             std::initializer_list<std::reference_wrapper<const Variant>> arguments) {
    const std::optional<Variant> result = CallMember(holder, name, arguments);
    return result ? VariantToText(*result) : core::Text();
}

// ---- Initialisation, registry, observer ---------------------------------------------------

std::int32_t CoInitialize(void*) {
    // Every call counts, including repeats. The first gives kOk and later ones
    // kAlreadyInitialized, and each needs its own CoUninitialize: two calls need two.
    ++initializationCount;
    Notify(ComEvent::Initialize, nullptr, initializationCount);
    return initializationCount == 1 ? kOk : kAlreadyInitialized;
}

void CoUninitialize() {
    // Unmatched calls are ignored and send no event.
    if (initializationCount == 0) {
        return;
    }
    --initializationCount;
    Notify(ComEvent::Uninitialize, nullptr, initializationCount);
}

std::uint32_t InitializationCount() { return initializationCount; }

// Returns the factory previously registered under that name, or an empty one. An empty factory
// removes the entry, and a replaced entry keeps the spelling it was first registered with.
ClassFactory RegisterClass(std::string_view progId, ClassFactory factory) {
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    for (auto it = registry.classes.begin(); it != registry.classes.end(); ++it) {
        if (EqualIgnoringAsciiCase(it->first, progId)) {
            ClassFactory previous = std::move(it->second);
            if (factory) {
                it->second = std::move(factory);
            } else {
                registry.classes.erase(it);
            }
            return previous;
        }
    }
    if (factory) {
        registry.classes.emplace_back(std::string(progId), std::move(factory));
    }
    return ClassFactory();
}

// Replaces this thread's observer and returns the old one so a caller can restore it; an empty
// observer turns notification off.
ComEventObserver SetComEventObserver(ComEventObserver observer) {
    return std::exchange(eventObserver, std::move(observer));
}

} // namespace com
