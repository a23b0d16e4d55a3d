/*
 * Checks that assignment replaces the kind a variant holds, and that copies share an object
 * instead of cloning it.
 */
#include <automation/Variant.h>
#include <gtest/gtest.h>

namespace automation {
namespace {

struct Thing : Object {
    int value = 0;
};

TEST(VariantTest, HoldsOneKindAtATime) {
    Variant v;
    EXPECT_TRUE(v.IsEmpty());
    // An integer is stored as a double, so it is read back as one.
    v = 3;
    ASSERT_NE(v.Get<double>(), nullptr);
    EXPECT_EQ(*v.Get<double>(), 3.0);
    v = "net";
    EXPECT_EQ(v.Get<double>(), nullptr);
    EXPECT_EQ(*v.Get<std::string>(), "net");
    v = Currency::FromRaw(15000);
    EXPECT_EQ(*v.Get<Currency>(), Currency::FromRaw(15000));
    // The integral constructor excludes bool, which keeps this from becoming 1.0.
    v = true;
    EXPECT_TRUE(*v.Get<bool>());
    EXPECT_EQ(v.AsObject(), nullptr);
}

TEST(VariantTest, ACopySharesTheObject) {
    auto thing = std::make_shared<Thing>();
    const Variant original(thing);
    const Variant copy = original;
    EXPECT_TRUE(copy.IsObject());
    std::dynamic_pointer_cast<Thing>(copy.AsObject())->value = 7;
    EXPECT_EQ(thing->value, 7);
    // Objects compare by pointer, not by content.
    EXPECT_EQ(copy, original);
}

}  // namespace
}  // namespace automation
