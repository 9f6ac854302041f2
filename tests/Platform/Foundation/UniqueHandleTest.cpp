/*
 * Checks RefHandle over a C-style reference-counted object whose reference and release functions
 * are template arguments. adopt takes over a reference the caller already holds, while retain and
 * copying each add one. Moving transfers the reference without counting. Reset, reassignment and
 * destruction each release the reference the handle held.
 */
#include <gtest/gtest.h>

#include <utility>

#include "Foundation/UniqueHandle.h"

namespace {

// A C-style object counting its references, freed when the last one goes.
struct Counted {
    // Starts at 1 for the creator's reference, and release deletes the object when the count
    // reaches 0.
    int references = 1;
    // Set through this pointer just before delete, so a case can observe the free after the object
    // is gone.
    bool* freed;
};

void reference(Counted* object) {
    ++object->references;
}

void release(Counted* object) {
    if (--object->references == 0) {
        *object->freed = true;
        delete object;
    }
}

using Handle = ns::RefHandle<Counted, reference, release>;

TEST(RefHandle, CopiesShareTheObjectAndTheLastOwnerFreesIt) {
    bool freed = false;
    auto* object = new Counted{1, &freed};
    {
        Handle first = Handle::adopt(object);
        EXPECT_EQ(object->references, 1);
        Handle second = first;
        EXPECT_EQ(second.get(), object);
        EXPECT_EQ(object->references, 2);

        // A move leaves the source empty and the count unchanged at 2.
        Handle third = std::move(second);
        EXPECT_FALSE(second);
        EXPECT_EQ(object->references, 2);

        // Assigning a handle to an object it already holds, including self-assignment, must leave
        // the count at 2.
        first = third;
        const Handle& same = first;
        first = same;
        EXPECT_EQ(object->references, 2);

        third.reset();
        EXPECT_FALSE(third);
        EXPECT_EQ(object->references, 1);
        EXPECT_FALSE(freed);
    }
    EXPECT_TRUE(freed);
}

TEST(RefHandle, AssigningAnotherObjectDropsTheReferenceToTheFirst) {
    bool firstFreed = false, secondFreed = false;
    Handle held = Handle::adopt(new Counted{1, &firstFreed});
    auto* second = new Counted{1, &secondFreed};
    {
        Handle other = Handle::adopt(second);
        held = other;
        EXPECT_TRUE(firstFreed);
        EXPECT_EQ(second->references, 2);
    }
    EXPECT_EQ(second->references, 1);
    // Assigning an empty handle drops the last reference to the second object.
    held = Handle();
    EXPECT_TRUE(secondFreed);
}

TEST(RefHandle, RetainTakesAReferenceOfItsOwnToABorrowedObject) {
    bool freed = false;
    auto* object = new Counted{1, &freed};
    {
        Handle kept = Handle::retain(object);
        EXPECT_EQ(object->references, 2);
    }
    EXPECT_EQ(object->references, 1);
    EXPECT_FALSE(freed);
    // The caller's own reference from the constructor is released by hand, which frees the object.
    release(object);
    EXPECT_TRUE(freed);

    // No object: nothing is referenced or released.
    Handle none = Handle::retain(nullptr);
    Handle copy = none;
    EXPECT_FALSE(copy);
}

}  // namespace
