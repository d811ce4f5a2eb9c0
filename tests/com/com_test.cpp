// The COM layer: reference counts through holders, variants and their conversions, members by
// name failing silently, per-thread initialisation and creation by ProgID.
#include "platform/com/com.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/case_name.h"

namespace {

using com::ComObject;
using com::Variant;

// A test class: property "Number" (read/write), indexed property "Item" (0..2 give 10, 20,
// 30), method "Child" giving a new object, method "Join" (two strings) giving a string.
class Sample final : public com::Object {
public:
    // `destroyed`, when not null, is set by the destructor, so tests see the moment the last
    // release deletes the object.
    explicit Sample(bool* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Sample() override {
        if (destroyed_ != nullptr) {
            *destroyed_ = true;
        }
    }

    // Number answers only without an index and Item only with one. Item's index goes through
    // VariantToInteger, so real 1.0 works and gives (1 + 1) * 10 = 20. Unknown names, a wrong use
    // of the index and indices outside 0..2 give nullopt. The tests use "number" and "NUMBER" and
    // succeed, so IsMemberName ignores case.
    std::optional<Variant> GetProperty(std::string_view name, const Variant* index) override {
        if (com::IsMemberName(name, "Number") && index == nullptr) {
            return Variant(number_);
        }
        if (com::IsMemberName(name, "Item") && index != nullptr) {
            const auto i = com::VariantToInteger(*index);
            if (!i || *i < 0 || *i > 2) {
                return std::nullopt;
            }
            return Variant((*i + 1) * 10);
        }
        return std::nullopt;
    }
    // Only integer variants are accepted; Variant(true) is refused and number_ is left unchanged.
    bool PutProperty(std::string_view name, const Variant& value) override {
        if (!com::IsMemberName(name, "Number") || value.Integer() == nullptr) {
            return false;
        }
        number_ = *value.Integer();
        return true;
    }
    std::optional<Variant> CallMethod(std::string_view name, com::Arguments arguments) override {
        if (com::IsMemberName(name, "Child") && arguments.empty()) {
            // Each call makes a new Sample, held only by the returned variant.
            return Variant(com::MakeObject<Sample>());
        }
        if (com::IsMemberName(name, "Join") && arguments.size() == 2 && arguments[0].get().String() &&
            arguments[1].get().String()) {
            return Variant(*arguments[0].get().String() + *arguments[1].get().String());
        }
        return std::nullopt;
    }

private:
    bool* destroyed_;
    // Starts at 7, the value the tests read before any write.
    std::int32_t number_ = 7;
};

constexpr std::string_view kSampleProgId = "Links.ComTestSample";

// Holds one initialisation of the test thread and the sample class for each test.
class ComTest : public ::testing::Test {
protected:
    // Initialises COM on the test thread and registers a factory for Sample. TearDown removes it
    // by registering nullptr and then uninitialises. The count must end at 0, so a test that
    // leaves an extra initialisation fails there.
    void SetUp() override {
        com::CoInitialize(nullptr);
        com::RegisterClass(kSampleProgId, [] { return com::MakeObject<Sample>(); });
    }
    void TearDown() override {
        com::RegisterClass(kSampleProgId, nullptr);
        com::CoUninitialize();
        EXPECT_EQ(com::InitializationCount(), 0u);
    }
};

// ---- References --------------------------------------------------------------------------

TEST_F(ComTest, HoldersCountReferencesAndTheLastReleaseDestroys) {
    bool destroyed = false;
    ComObject first = com::MakeObject<Sample>(&destroyed);
    EXPECT_EQ(first.ReferenceCount(), 1u);

    ComObject second;
    // ComObjectCopy adds a reference, so the count becomes 2.
    com::ComObjectCopy(second, first);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first.ReferenceCount(), 2u);

    // A move hands over the reference without changing the count and leaves the source empty.
    ComObject third = std::move(second);
    EXPECT_TRUE(com::ComObjectIsEmpty(second));
    EXPECT_EQ(first.ReferenceCount(), 2u);

    com::ComObjectClear(third);
    EXPECT_TRUE(com::ComObjectIsEmpty(third));
    EXPECT_EQ(first.ReferenceCount(), 1u);
    com::ComObjectClear(third); // an empty holder is left alone
    EXPECT_EQ(first.ReferenceCount(), 1u);

    EXPECT_FALSE(destroyed);
    // The last release takes the count to 0 and runs Sample's destructor.
    com::ComObjectClear(first);
    EXPECT_TRUE(destroyed);
}

TEST_F(ComTest, CopyOverAHolderReleasesWhatItHeld) {
    ComObject a = com::MakeObject<Sample>();
    ComObject b = com::MakeObject<Sample>();
    ComObject keepB = b;
    // Copying a over b releases b's old object, which keepB now holds alone, and adds one
    // reference to a. Copying an empty holder then empties b and drops that extra reference.
    com::ComObjectCopy(b, a);
    EXPECT_EQ(a.ReferenceCount(), 2u);
    EXPECT_EQ(keepB.ReferenceCount(), 1u);
    com::ComObjectCopy(b, ComObject());
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(a.ReferenceCount(), 1u);
}

TEST_F(ComTest, ObserverSeesEveryReferenceChange) {
    std::vector<std::pair<com::ComEvent, std::uint32_t>> events;
    // Records each AddRef and Release with the count after the change. The previous observer is
    // restored afterwards so other tests are unaffected.
    auto previous = com::SetComEventObserver(
        [&](com::ComEvent event, const com::Object*, std::uint32_t count) { events.emplace_back(event, count); });
    {
        ComObject a = com::MakeObject<Sample>();
        ComObject b = a;
    }
    com::SetComEventObserver(std::move(previous));
    using E = com::ComEvent;
    // MakeObject gives 1 and the copy gives 2. At scope end b is destroyed before a (reverse order
    // of declaration), giving 1 and then 0.
    const std::vector<std::pair<E, std::uint32_t>> expected{{E::AddRef, 1}, {E::AddRef, 2}, {E::Release, 1}, {E::Release, 0}};
    EXPECT_EQ(events, expected);
}

// ---- Variants ----------------------------------------------------------------------------

TEST_F(ComTest, VariantCopyDuplicatesStringsAndAddsObjectReferences) {
    ComObject object = com::MakeObject<Sample>();
    // A variant holding an object adds a reference (count 2), and CopyVariant adds another (3).
    // Clearing both returns the count to 1.
    Variant held(object);
    EXPECT_EQ(object.ReferenceCount(), 2u);
    Variant copy;
    com::CopyVariant(copy, held);
    EXPECT_EQ(object.ReferenceCount(), 3u);
    com::ClearVariant(copy);
    com::ClearVariant(held);
    EXPECT_TRUE(held.IsEmpty());
    EXPECT_EQ(object.ReferenceCount(), 1u);

    Variant text(std::u16string(u"abc"));
    Variant textCopy;
    com::CopyVariant(textCopy, text);
    com::VariantAssign(text, core::Text("xyz")); // the copy keeps its own value
    ASSERT_NE(textCopy.String(), nullptr);
    EXPECT_EQ(*textCopy.String(), u"abc");
    EXPECT_EQ(textCopy, Variant(std::u16string(u"abc")));
}

TEST_F(ComTest, VariantAssignReleasesTheOldValueAndStoresTextAsString) {
    ComObject object = com::MakeObject<Sample>();
    Variant value(object);
    // Assigning text over an object variant releases the object. Even an empty Text is stored as
    // an empty String rather than an empty variant.
    com::VariantAssign(value, core::Text("ab"));
    EXPECT_EQ(object.ReferenceCount(), 1u);
    EXPECT_EQ(value.Type(), com::VariantType::String);
    EXPECT_EQ(*value.String(), u"ab");

    com::VariantAssign(value, core::Text());
    ASSERT_EQ(value.Type(), com::VariantType::String);
    EXPECT_TRUE(value.String()->empty());

    com::VariantAssign(value, std::int32_t{0});
    EXPECT_EQ(static_cast<int>(value.Type()), 3); // VT_I4
}

struct TextCase {
    const char* name;
    // `missing` is whether the resulting Text reports itself missing. An empty string, an empty
    // variant and an object all do.
    Variant value;
    std::string text;
    bool missing;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class VariantToTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(VariantToTextTest, GivesTheTextOfTheValue) {
    const core::Text text = com::VariantToText(GetParam().value);
    EXPECT_EQ(text.Bytes(), GetParam().text);
    EXPECT_EQ(text.IsMissing(), GetParam().missing);
}

INSTANTIATE_TEST_SUITE_P(
    Values, VariantToTextTest,
    ::testing::Values(TextCase{"Ascii", Variant(std::u16string(u"abc")), "abc", false},
                      TextCase{"Chinese", Variant(std::u16string(u"中文")), "\xD6\xD0\xCE\xC4", false},
                      TextCase{"EmptyString", Variant(std::u16string()), "", true},
                      TextCase{"Empty", Variant(), "", true},
                      TextCase{"True", Variant(true), "-1", false},
                      TextCase{"False", Variant(false), "0", false},
                      TextCase{"Integer", Variant(std::int32_t{-42}), "-42", false},
                      TextCase{"Real", Variant(2.5), "2.5", false},
                      TextCase{"Object", Variant(com::MakeObject<Sample>()), "", true}),
    test_support::CaseName);

TEST(TextToUtf16, ConvertsGbkAndGivesTheEmptyStringForAMissingText) {
    EXPECT_EQ(com::TextToString(core::Text("\xD6\xD0\xCE\xC4" "ab")), u"中文ab");
    EXPECT_EQ(com::TextToString(core::Text()), u"");
}

// A zero unit ends the text, as it ends every text.
TEST(TextFromUtf16, StopsAtAZeroUnit) {
    EXPECT_EQ(com::StringToText(std::u16string_view(u"abc\0def", 7)).Bytes(), "abc");
}

// Reals round half to even, so 2.5 gives 2 and 3.5 gives 4. True gives -1. 1e10 does not fit in 32
// bits and gives nullopt, and strings are not converted.
TEST(VariantConversion, IntegersRoundRealsHalfToEvenAndRefuseWhatDoesNotFit) {
    EXPECT_EQ(com::VariantToInteger(Variant(2.0)), 2);
    EXPECT_EQ(com::VariantToInteger(Variant(-1.0)), -1);
    EXPECT_EQ(com::VariantToInteger(Variant(2.5)), 2);
    EXPECT_EQ(com::VariantToInteger(Variant(3.5)), 4);
    EXPECT_EQ(com::VariantToInteger(Variant(true)), -1);
    EXPECT_EQ(com::VariantToInteger(Variant(1e10)), std::nullopt);
    EXPECT_EQ(com::VariantToInteger(Variant(std::u16string(u"1"))), std::nullopt);
}

// ---- Members by name ---------------------------------------------------------------------

TEST_F(ComTest, MembersAreReadWrittenAndCalledByName) {
    ComObject object;
    // Creates the object by its ProgID, so it is built by the factory registered in SetUp.
    ASSERT_TRUE(com::ComObjectCreate(object, kSampleProgId));
    EXPECT_EQ(com::ComReadNumberProperty(object, "Number"), 7.0);
    EXPECT_TRUE(com::ComWriteProperty(object, "number", Variant(std::int32_t{12})));
    EXPECT_EQ(*com::ComReadProperty(object, "NUMBER").Integer(), 12);
    // The number property read as text gives the decimal digits of the integer 12.
    EXPECT_EQ(com::ComReadTextProperty(object, "Number").Bytes(), "12");
    EXPECT_EQ(*com::ComReadProperty(object, "Item", Variant(1.0)).Integer(), 20);

    // The method's result is returned in a holder with a count of 1, with no extra reference held.
    ComObject child = com::ComCallObjectMethod(object, "Child", {});
    EXPECT_FALSE(child.IsEmpty());
    EXPECT_EQ(child.ReferenceCount(), 1u);
    EXPECT_NE(child, object);

    const Variant left(std::u16string(u"ab")), right(std::u16string(u"cd"));
    EXPECT_EQ(com::ComCallTextMethod(object, "Join", {left, right}).Bytes(), "abcd");
}

TEST_F(ComTest, EveryFailureGivesTheEmptyValueOfItsResult) {
    ComObject object;
    ASSERT_TRUE(com::ComObjectCreate(object, kSampleProgId));
    const ComObject none;
    const Variant left(std::u16string(u"ab"));

    // No object.
    EXPECT_FALSE(com::ComWriteProperty(none, "Number", Variant(std::int32_t{1})));
    EXPECT_TRUE(com::ComReadProperty(none, "Number").IsEmpty());
    EXPECT_TRUE(com::ComReadObjectProperty(none, "Item", Variant(0.0)).IsEmpty());
    EXPECT_EQ(com::ComReadNumberProperty(none, "Number"), 0.0);
    EXPECT_TRUE(com::ComReadTextProperty(none, "Number").IsMissing());
    EXPECT_TRUE(com::ComCallObjectMethod(none, "Child", {}).IsEmpty());
    EXPECT_TRUE(com::ComCallTextMethod(none, "Join", {left, left}).IsMissing());

    // Unknown member, refused value, bad index, wrong arguments, a value that is no object.
    EXPECT_FALSE(com::ComWriteProperty(object, "Missing", Variant(std::int32_t{1})));
    // The refused write leaves Number at 7, as the next check shows.
    EXPECT_FALSE(com::ComWriteProperty(object, "Number", Variant(true)));
    EXPECT_EQ(com::ComReadNumberProperty(object, "Number"), 7.0);
    EXPECT_TRUE(com::ComReadProperty(object, "Missing").IsEmpty());
    EXPECT_TRUE(com::ComReadProperty(object, "Item", Variant(3.0)).IsEmpty());
    EXPECT_TRUE(com::ComReadProperty(object, "Item", Variant(-1.0)).IsEmpty());
    EXPECT_TRUE(com::ComReadProperty(object, "Item").IsEmpty());
    EXPECT_TRUE(com::ComCallTextMethod(object, "Join", {left}).IsMissing());
    EXPECT_TRUE(com::ComReadObjectProperty(object, "Number").IsEmpty());

    // A chain of reads behind a failure stays empty.
    const ComObject missing = com::ComReadObjectProperty(object, "Missing");
    EXPECT_TRUE(com::ComReadObjectProperty(missing, "Child").IsEmpty());
    EXPECT_EQ(com::ComReadNumberProperty(missing, "Number"), 0.0);
    EXPECT_EQ(object.ReferenceCount(), 1u);
}

// ---- Initialisation and creation ----------------------------------------------------------

TEST(ComInitialization, NestsAndCountsPerThread) {
    ASSERT_EQ(com::InitializationCount(), 0u);
    // Initialisation nests per thread. The second call returns kAlreadyInitialized but still
    // counts, so it needs its own CoUninitialize.
    EXPECT_EQ(com::CoInitialize(nullptr), com::kOk);
    EXPECT_EQ(com::CoInitialize(nullptr), com::kAlreadyInitialized);
    EXPECT_EQ(com::InitializationCount(), 2u);

    std::uint32_t otherThreadCount = 99;
    std::int32_t otherThreadResult = -1;
    // A new thread starts at count 0, and its own first CoInitialize returns kOk.
    std::thread([&] {
        otherThreadCount = com::InitializationCount();
        otherThreadResult = com::CoInitialize(nullptr);
        com::CoUninitialize();
    }).join();
    EXPECT_EQ(otherThreadCount, 0u);
    EXPECT_EQ(otherThreadResult, com::kOk);

    com::CoUninitialize();
    com::CoUninitialize();
    EXPECT_EQ(com::InitializationCount(), 0u);
    com::CoUninitialize(); // none held: nothing happens
    EXPECT_EQ(com::InitializationCount(), 0u);
    // After everything is released, initialising again is a first initialisation once more.
    EXPECT_EQ(com::CoInitialize(nullptr), com::kOk);
    com::CoUninitialize();
}

TEST_F(ComTest, CreationFailsLeavingTheHolderAsItWas) {
    ComObject holder = com::MakeObject<Sample>();
    const ComObject before = holder;

    // An unknown ProgID and a factory that returns an empty holder both fail, leaving the holder
    // and its count unchanged.
    EXPECT_FALSE(com::ComObjectCreate(holder, "Links.NoSuchClass"));
    EXPECT_EQ(holder, before);

    auto previous = com::RegisterClass("Links.Refusing", [] { return ComObject(); });
    // RegisterClass returns the factory it replaced, which is empty for a new name.
    EXPECT_FALSE(previous);
    EXPECT_FALSE(com::ComObjectCreate(holder, "Links.Refusing"));
    EXPECT_EQ(holder, before);
    com::RegisterClass("Links.Refusing", nullptr);

    bool createdOnOtherThread = true;
    // The other thread has no initialisation, so creation fails there and the holder is left as it
    // was.
    std::thread([&] { createdOnOtherThread = com::ComObjectCreate(holder, kSampleProgId); }).join();
    EXPECT_FALSE(createdOnOtherThread);
    EXPECT_EQ(holder, before);
    EXPECT_EQ(before.ReferenceCount(), 2u);

    // A successful creation replaces the holder's object and releases the old one, so `before`
    // drops from 2 to 1.
    EXPECT_TRUE(com::ComObjectCreate(holder, "links.comtestsample")); // ProgIDs ignore case
    EXPECT_NE(holder, before);
    EXPECT_EQ(before.ReferenceCount(), 1u);
}

TEST_F(ComTest, RegisteringAgainReplacesAndUnregisteringRemoves) {
    // Registering again returns the current factory, so it can be put back later. Registering
    // nullptr removes the name entirely, and TearDown removes it again.
    auto original = com::RegisterClass(kSampleProgId, [] { return ComObject(); });
    ASSERT_TRUE(original);
    ComObject holder;
    EXPECT_FALSE(com::ComObjectCreate(holder, kSampleProgId));
    com::RegisterClass(kSampleProgId, nullptr);
    EXPECT_FALSE(com::ComObjectCreate(holder, kSampleProgId));
    com::RegisterClass(kSampleProgId, original);
    EXPECT_TRUE(com::ComObjectCreate(holder, kSampleProgId));
}

} // namespace
