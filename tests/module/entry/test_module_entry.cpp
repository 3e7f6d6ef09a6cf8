// Loading libtrelvex.so through the host's loader: image record, descriptor,
// version table and class registration.
#include "core/loader.h"
#include "core/op_tables.h"
#include "objects/objects.h"
#include "support/host_fixture.h"

#include <cstring>
#include <vector>

namespace {

using duv::ops::host_list_create;
using duv::ops::host_list_from_id;
using duv::ops::host_list_set_list;
using duv::ops::host_list_set_num;

// Fixture that loads the module into a fresh host and prepares what its entry point reads: a class
// record named PFD, a status word and a loader context, tied together by the entry record. A test
// changes these members, adds a class object if the load needs one, and calls enter().
class ModuleEntryTest : public testsupport::HostTest {
protected:
    // A failed load ends the set-up here, so no test body runs without a module.
    void SetUp() override
    {
        HostTest::SetUp();
        std::string error;
        ASSERT_TRUE(module.load(*host, duv::default_module_path(), error)) << error;
        std::strcpy(cls.class_name, "PFD");
        // One bit is set beforehand so that a test can see the load add its own flags and keep the
        // caller's.
        cls.flags = 0x40000000u;
        cls.key[0] = 7;
        // The second-load test repeats only key[1]; the other key words differ there, which shows
        // that key[1] alone finds the anchored registration.
        cls.key[1] = 4242;
        cls.key_tail = 99;
        // The entry record keeps addresses, so loader may get its values afterwards, and later
        // changes to cls, status or mode are seen without building the record again.
        record = {&cls, &status, &loader};
        loader = {nullptr, &mode, 0};
    }

    // A class object whose list holds "usePropertySheet" (unless `sheet` is
    // null) and the class handle list under standard item 6.
    host_class_object *add_class_object(const double *sheet)
    {
        host_list_id id = host_list_create();
        host_list *list = host_list_from_id(id);
        // A null sheet leaves the item out altogether, which is a different case from an item that
        // holds 0.
        if (sheet) host_list_set_num(list, "usePropertySheet", 16, *sheet);
        // Kept in the fixture so that a test can compare it with the class handle the load puts
        // into the class record.
        handle_list = host_list_create();
        host_list_set_list(list, duv::standard_name(6), HOST_NAME_NUL, handle_list);
        return host->add_class_object("PFD", id);
    }

    // Gives back the status the module wrote through the record. The call itself is expected to
    // return 0 even when the load fails, so a failure shows only in the status.
    uint32_t enter(host_entry_record *rec)
    {
        EXPECT_EQ(module.call_entry(1, rec), 0);
        return status;
    }

    // Looks for any table with a mark. Marks from earlier host calls count too, so a caller clears
    // the array before the call it watches.
    bool any_table_used() const
    {
        const uint8_t *used = host->services()->used;
        for (int k = 0; k < HOST_TABLE_COUNT; ++k)
            if (used[k]) return true;
        return false;
    }

    duv::LoadedModule module;
    host_class_record cls{};
    // Neither 0 nor an error code used here, so a status still at this value was not written.
    uint32_t status = 0xABCD;
    host_loader_mode mode{0};
    host_loader_context loader{};
    host_entry_record record{};
    host_list_id handle_list = 0;
};

TEST_F(ModuleEntryTest, ImageRecordAndDescriptorAreWhereTheHostReadsThem)
{
    duv::ImageInfoView image = module.image();
    EXPECT_EQ(image.marker(), "DUV_Image_Information=");
    EXPECT_EQ(image.magic(), 0xB0BDEBEDu);
    EXPECT_EQ(image.word28(), 8u);
    EXPECT_FALSE(image.short_release().empty());
    EXPECT_LE(image.short_release().size(), 6u);
    EXPECT_FALSE(image.full_release().empty());
    EXPECT_EQ(image.level(), "001");
    EXPECT_NE(image.notice(), nullptr);
    // Build date: three-letter month, day padded to two places, four-digit year.
    const std::string date = image.build_date();
    // Three letters, a blank, two places, a blank and four digits make 11 characters. The length
    // is asserted first because the next checks index into the text.
    ASSERT_EQ(date.size(), 11u) << date;
    EXPECT_EQ(date[3], ' ');
    EXPECT_EQ(date[6], ' ');
    // The module list sits at offset 112 of the record and ends with null.
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(image.module_list()), image.base + 112);
    // The list names at most one module, since entry 1 is already the closing null.
    EXPECT_EQ(image.module_list()[1], nullptr);

    // Fields are read by byte offset, and the type given to at() sets the width: a uint16_t at 2
    // covers bytes 2 and 3.
    duv::DescriptorView d = module.descriptor();
    EXPECT_EQ(d.at<uint16_t>(0), 0);
    EXPECT_EQ(d.at<uint16_t>(2), 0xFFFF);
    EXPECT_EQ(d.at<uint32_t>(4), 1024u);
    EXPECT_EQ(d.at<uint32_t>(8), 1024u);
    // The name is padded with a blank to eight characters, and the blank is part of the
    // comparison.
    EXPECT_EQ(d.name(), "trelvex ");
    EXPECT_EQ(d.at<uint32_t>(20), 0u);
    EXPECT_NE(d.entry(), nullptr);
    EXPECT_EQ(d.at<uint32_t>(32), 4u);
    EXPECT_EQ(d.at<uint32_t>(36), 9683u);
    EXPECT_EQ(d.at<uint32_t>(40), 0x2243E9A8u);
    EXPECT_EQ(d.at<uint32_t>(44), 15u);
    EXPECT_EQ(d.at<uint64_t>(72), 3u);
    // The two module routines answer 1; the hook reaches host table 1 slot 2.
    auto routine_a = d.at<int32_t (*)(void)>(48);
    auto routine_b = d.at<int32_t (*)(void)>(64);
    auto hook = d.at<int32_t (*)(void *)>(56);
    EXPECT_EQ(routine_a(), 1);
    EXPECT_EQ(routine_b(), 1);
    EXPECT_EQ(hook(nullptr), 1);
    EXPECT_EQ(host->services()->used[1], 1);
}

TEST_F(ModuleEntryTest, VersionTableFillsTwentySixEntriesWithTheLastTenNull)
{
    // The filler is not null, so the nulls expected in entries 16 to 25 must have been written by
    // the call.
    std::vector<void *> entries(26, reinterpret_cast<void *>(0x1));
    EXPECT_EQ(module.version_table(entries.data()), 0);
    for (int i : {0, 1, 4, 5, 6, 7, 9, 10, 12, 13, 14, 15})
        EXPECT_NE(entries[i], nullptr) << "entry " << i;
    EXPECT_STREQ(static_cast<const char *>(entries[9]), "version");
    EXPECT_STREQ(static_cast<const char *>(entries[10]), "::");
    // An entry without text is an empty string, not null, so a reader may use it as a string
    // without a check.
    EXPECT_STREQ(static_cast<const char *>(entries[2]), "");
    // Entry 3 is a time stamp stored as a number: some time after 2020.
    EXPECT_GT(reinterpret_cast<uintptr_t>(entries[3]), 1577836800u);
    // The hot-fix stamp ends in forty blanks.
    const std::string hotfix = static_cast<const char *>(entries[12]);
    // Asserted because size() - 40 would wrap around for a shorter text and substr would then
    // throw.
    ASSERT_GE(hotfix.size(), 40u);
    EXPECT_EQ(hotfix.substr(hotfix.size() - 40), std::string(40, ' '));
    for (int i = 16; i < 26; ++i) EXPECT_EQ(entries[i], nullptr) << "entry " << i;
}

TEST_F(ModuleEntryTest, FirstLoadRegistersTheClassWithTwentyOneCallbacks)
{
    // With the value 1 the class uses a property sheet, so this load takes the plain path.
    const double sheet = 1;
    add_class_object(&sheet);
    EXPECT_EQ(enter(&record), 0u);

    ASSERT_EQ(host->registrations().size(), 1u);
    const auto &table = host->registrations()[0].table;
    // The exact size is asserted before slots up to 20 are indexed.
    ASSERT_EQ(table.size(), 21u);
    EXPECT_EQ(host->registrations()[0].module_handle, module.handle());
    EXPECT_EQ(table[18], nullptr);
    // The no-op slots share one routine that answers 0.
    for (int slot : {5, 6, 7, 14, 15, 16, 17}) EXPECT_EQ(table[slot], table[5]) << slot;
    EXPECT_EQ(reinterpret_cast<int32_t (*)(void)>(table[5])(), 0);
    // Every callback slot is distinct from the no-op and present.
    for (int slot : {2, 3, 4, 8, 9, 11, 12, 13, 19, 20}) {
        EXPECT_NE(table[slot], nullptr) << slot;
        EXPECT_NE(table[slot], table[5]) << slot;
    }
    // Slots 0, 1 and 10 reach the host's defaults in table 231.
    using DefaultFn = int32_t (*)(void *, void *, void *, void *, void *);
    // Cleared first, so the mark found after the three calls comes from them. It is a flag and not
    // a count: three calls still leave 1.
    host->services()->used[231] = 0;
    for (int slot : {0, 1, 10}) EXPECT_EQ(reinterpret_cast<DefaultFn>(table[slot])(0, 0, 0, 0, 0), 0);
    EXPECT_EQ(host->services()->used[231], 1);

    // The registration result lands in the class record's block, reordered.
    const uint64_t base = 0xD0000000ull + (1ull << 8);
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(cls.registration[i], base + i) << i;
    // From here the order differs: value 11 goes to place 12, value 12 to place 14 and value 13 to
    // place 11. Values 14 to 17 each move up by one, to places 15 to 18, and place 13 stays 0.
    EXPECT_EQ(cls.registration[12], base + 11);
    EXPECT_EQ(cls.registration[14], base + 12);
    EXPECT_EQ(cls.registration[11], base + 13);
    for (int i = 14; i <= 17; ++i) EXPECT_EQ(cls.registration[i + 1], base + i) << i;
    EXPECT_EQ(cls.registration[13], 0u);
    ASSERT_NE(cls.class_data, nullptr);
    // Values 19 and 20 have no place in the record's own block and go to the separately allocated
    // class data.
    EXPECT_EQ(static_cast<uint64_t *>(cls.class_data)[0], base + 19);
    EXPECT_EQ(static_cast<uint64_t *>(cls.class_data)[1], base + 20);
    EXPECT_EQ(cls.default_pair[0], 8u);
    EXPECT_EQ(cls.default_pair[1], 9u);

    // The message reference holds message 556/93.
    auto *ref = static_cast<host_message_ref *>(cls.message_ref);
    ASSERT_NE(ref, nullptr);
    char expected[80];
    // The expected text is fetched from the host at run time, so the test does not depend on its
    // wording.
    const int32_t n = duv::ops::host_msg_text(556, 93, expected, sizeof expected);
    ASSERT_GT(n, 0);
    // Compared by length, so the reference need not end its text with a zero.
    EXPECT_EQ(std::string(ref->text, ref->length), std::string(expected, n));

    // Flags, the class handle and the mode word.
    EXPECT_EQ(cls.flags & 0x1185006u, 0x1185006u);
    EXPECT_EQ(cls.flags & 0x40000000u, 0x40000000u);
    EXPECT_EQ(cls.flags2 & 0x0Cu, 0x0Cu);
    EXPECT_EQ(cls.class_handle, handle_list);
    // The mode becomes 1 because bit 0 of the loader's mode word is clear; the test with mode_word
    // 1 shows the other outcome.
    EXPECT_EQ(cls.mode, 1);

    // pfd_run_node_label was registered and the registration anchored.
    EXPECT_EQ(host->live_callbacks(), 1u);
    EXPECT_EQ(host->anchor_count(), 1u);
}

TEST_F(ModuleEntryTest, SecondLoadReusesTheAnchoredRegistrationAndKeepsItsOwnNameFlagsAndKey)
{
    add_class_object(nullptr);
    ASSERT_EQ(enter(&record), 0u);
    // Copied by value, so the comparisons below use the record as the first load left it.
    const host_class_record first = cls;

    host_class_record second{};
    std::strcpy(second.class_name, "PFD");
    second.flags = 0x00000010u;
    second.key[0] = 1234;
    second.key[1] = 4242;  // same anchor key
    second.key[4] = 77;
    second.key_tail = 5;
    uint32_t status2 = 0xFFFF;
    // The second record has its own status word but shares the loader context, so both loads run
    // under the same mode.
    host_entry_record rec2{&second, &status2, &loader};
    ASSERT_EQ(module.call_entry(1, &rec2), 0);
    EXPECT_EQ(status2, 0u);

    // Still one registration and one callback: the second load took its values from the anchor.
    EXPECT_EQ(host->registrations().size(), 1u) << "registered again";
    EXPECT_EQ(host->live_callbacks(), 1u);
    EXPECT_EQ(std::memcmp(second.registration, first.registration, sizeof first.registration), 0);
    // The class data is shared by address and not copied.
    EXPECT_EQ(second.class_data, first.class_data);
    EXPECT_STREQ(second.class_name, "PFD");
    // An exact comparison: the second record has its own bit plus the module's flags, and the
    // first record's 0x40000000 must not come across.
    EXPECT_EQ(second.flags, 0x00000010u | 0x1185006u);
    EXPECT_EQ(second.key[0], 1234u);
    EXPECT_EQ(second.key[4], 77u);
    EXPECT_EQ(second.key_tail, 5);
    // A message reference of its own.
    ASSERT_NE(second.message_ref, nullptr);
    EXPECT_NE(second.message_ref, first.message_ref);
}

TEST_F(ModuleEntryTest, ReasonZeroOrNoRecordMakesNoHostCall)
{
    add_class_object(nullptr);
    // Cleared after the class object was added, so only host calls made by the two entry calls can
    // leave a mark.
    std::memset(host->services()->used, 0, HOST_TABLE_COUNT);
    EXPECT_EQ(module.call_entry(0, &record), 0);
    EXPECT_EQ(module.call_entry(1, nullptr), 0);
    EXPECT_EQ(status, 0xABCDu);
    EXPECT_FALSE(any_table_used());
    EXPECT_TRUE(host->registrations().empty());
}

TEST_F(ModuleEntryTest, UsePropertySheetDecidesTheNoSheetFlag)
{
    struct Case {
        const char *what;
        bool present;
        double value;
        bool flag_set;
    };
    const Case cases[] = {
        {"value 0", true, 0.0, true},
        {"missing", false, 0.0, true},
        {"value 0.5", true, 0.5, false},
        {"value 1", true, 1.0, false},
    };
    for (const Case &c : cases) {
        // Each case needs a new world and host, because an anchored registration would let later
        // cases skip the first-load path. The old host is destroyed before the new one is built,
        // so the two never exist together.
        duv::reset_world();
        host.reset();
        host = std::make_unique<duv::Host>();
        std::string error;
        ASSERT_TRUE(module.load(*host, duv::default_module_path(), error)) << error;
        host_class_object *object = add_class_object(c.present ? &c.value : nullptr);
        cls = host_class_record{};
        std::strcpy(cls.class_name, "PFD");
        EXPECT_EQ(enter(&record), 0u) << c.what;
        // 0.5 counts as using the sheet: the value is tested against zero and not cut to an
        // integer first.
        EXPECT_EQ((object->flags & 0x2000u) != 0, c.flag_set) << c.what;
    }
}

TEST_F(ModuleEntryTest, LoaderFlag4000SkipsTheClassObject)
{
    // With 0 the load would set 0x2000 in the object's flags if it looked there, so flags still at
    // 0 show that the object was left alone.
    const double zero = 0;
    host_class_object *object = add_class_object(&zero);
    mode.flags = HOST_LOADER_NO_CLASS_OBJECT;
    EXPECT_EQ(enter(&record), 0u);
    EXPECT_EQ(object->flags, 0u) << "class object consulted";
    EXPECT_EQ(cls.class_handle, 0);
    EXPECT_EQ(cls.mode, 0);
    EXPECT_EQ(host->registrations().size(), 1u);
}

TEST_F(ModuleEntryTest, ModeWordBitZeroKeepsTheModeAtZero)
{
    add_class_object(nullptr);
    loader.mode_word = 1;
    EXPECT_EQ(enter(&record), 0u);
    EXPECT_EQ(cls.mode, 0);
}

TEST_F(ModuleEntryTest, MissingClassObjectFailsTheEntryWithStatusOne)
{
    EXPECT_EQ(enter(&record), 1u);
}

TEST_F(ModuleEntryTest, EachRefusedAllocationGivesStatusOne)
{
    // The first load allocates the class data, the message reference, its
    // text and the anchor block: refuse each in turn.
    for (long n = 1; n <= 4; ++n) {
        duv::reset_world();
        host.reset();
        host = std::make_unique<duv::Host>();
        std::string error;
        ASSERT_TRUE(module.load(*host, duv::default_module_path(), error)) << error;
        add_class_object(nullptr);
        cls = host_class_record{};
        std::strcpy(cls.class_name, "PFD");
        cls.key[1] = 4242;
        // Set last, so that loading the module and adding the class object do not use up the
        // count.
        host->refuse_nth_allocation(n);
        EXPECT_EQ(enter(&record), 1u) << "allocation " << n;
        // No failed load leaves an anchor behind, whichever of the four allocations was refused; a
        // later load could otherwise pick up a half-built registration.
        EXPECT_EQ(host->anchor_count(), 0u) << "allocation " << n;
    }
    // With a fifth the load completes.
    duv::reset_world();
    host.reset();
    host = std::make_unique<duv::Host>();
    std::string error;
    ASSERT_TRUE(module.load(*host, duv::default_module_path(), error)) << error;
    add_class_object(nullptr);
    cls = host_class_record{};
    std::strcpy(cls.class_name, "PFD");
    host->refuse_nth_allocation(5);
    EXPECT_EQ(enter(&record), 0u);
}

TEST_F(ModuleEntryTest, RefusedRegistrationsPassTheHostCodeOn)
{
    add_class_object(nullptr);
    host->refuse_next_registration(4711);
    // The host's own code arrives unchanged, unlike a refused allocation or a missing class
    // object, which give 1.
    EXPECT_EQ(enter(&record), 4711u);
    EXPECT_EQ(host->anchor_count(), 0u);

    // The failed try left no anchor, so a cleared record goes through the whole registration again
    // and reaches the callback refusal.
    cls = host_class_record{};
    std::strcpy(cls.class_name, "PFD");
    host->refuse_next_callback(815);
    EXPECT_EQ(enter(&record), 815u);
    EXPECT_EQ(host->anchor_count(), 0u);
}

// Uses the host without loading the module, since these tests load libraries of their own.
class LoaderTest : public testsupport::HostTest {};

TEST_F(LoaderTest, RefusesLibrariesThatAreNotHostModules)
{
    struct Case {
        std::string path;
        std::string says;
    };
    const Case cases[] = {
        {"/nonexistent/libnothing.so", "cannot load the module"},
        {TEST_NO_ENTRY_PATH, "exports no mcn_main"},
        {TEST_BAD_MARKER_PATH, "wrong marker or magic"},
    };
    for (const Case &c : cases) {
        duv::LoadedModule m;
        std::string error;
        EXPECT_FALSE(m.load(*host, c.path, error)) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The message must give both the reason and the path, so a user can tell which library was
        // refused.
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_EQ(m.handle(), nullptr);
    }
}

}  // namespace
