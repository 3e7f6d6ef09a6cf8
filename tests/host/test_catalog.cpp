// test_catalog.cpp: libraries, catalogs and entries on disk: names, round trips, corrupt files, failed writes.
#include "catalog/catalog.h"
#include "catalog/file_calls.h"
#include "catalog/libraries.h"
#include "catalog/storage_error.h"
#include "catalog/storage_files.h"
#include "core/op_tables.h"
#include "core/world.h"
#include "dataset/storage_reset.h"
#include "lists/list_json.h"
#include "lists/list_store.h"
#include "lists/missing.h"
#include "messages/message_center.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace duv::ops;
using duv::ItemValue;

// Writes catalog entries into a scratch folder, reads them back and compares both the return codes
// and the files on disk. The fixture assigns the library TLIB to a new folder for each test and
// removes that folder afterwards. Lists are compared through their JSON text, since a list read
// back has an id of its own. Corrupt entries are planted directly as files, and failing writes
// come from a replaced table of file calls that counts calls and fails chosen ones. That table is
// global, so the real calls must be put back before entries are read for checking.
std::string slurp(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the file's contents without going through the catalog. The temporary stream closes at
// the end of the statement, so the bytes can be read back at once; an empty text still makes an
// empty file.
void spill(const fs::path &file, const std::string &text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// Every file under a folder, relative to it.
std::set<std::string> files_under(const fs::path &root)
{
    // Folders are not listed, so the expectations speak of files alone. A set makes the order of
    // the directory walk irrelevant.
    std::set<std::string> found;
    for (const auto &entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) found.insert(fs::relative(entry.path(), root).string());
    return found;
}

// Gives each test a clean world, a scratch folder and one library, TLIB, in its subfolder lib. The
// space beside lib lets a test notice files written outside the library.
class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        duv::reset_world();
        duv::reset_storage();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer; the
        // string then holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "catalog-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        library = scratch / "lib";
        // The folder must exist first: assigning a library to a missing one is refused.
        fs::create_directory(library);
        ASSERT_EQ(duv::libraries().assign("TLIB", library), HOST_OK) << duv::storage_error();
    }
    void TearDown() override
    {
        // The libraries are dropped while their folders still exist; the scratch folder goes last.
        duv::reset_storage();
        duv::reset_world();
        fs::remove_all(scratch);
    }

    // A list with every kind of value the stored form keeps.
    static host_list_id sample_list(double first = 1.5)
    {
        // The inner list is filled first and then put into the outer one by its id.
        host_list_id inner = duv::lists().create();
        duv::lists().get(inner)->set("X1", ItemValue::of_number(-3));
        // An item without a name is allowed and must survive the round trip too.
        duv::lists().get(inner)->set("", ItemValue::of_text("unnamed"));
        host_list_id id = duv::lists().create();
        host_list &list = *duv::lists().get(id);
        list.set("1", ItemValue::of_list(inner));
        list.set("_VUE_", ItemValue::of_number(first));
        // The single byte 0xC4 followed by a space is not valid UTF-8, so this text shows that
        // such bytes survive being stored as JSON.
        list.set("_LABEL_", ItemValue::of_text("Pump \xC4 1"));
        // A missing value is stored as null.
        list.set("_HID_", ItemValue::of_number(duv::missing_value()));
        return id;
    }
    // Used to compare two lists by content. A failed conversion is reported here and the text so
    // far is still returned.
    static std::string json_of(host_list_id id)
    {
        std::string out, error;
        EXPECT_EQ(duv::list_to_json(id, out, error), HOST_OK) << error;
        return out;
    }
    static host_list *list_of(host_list_id id) { return duv::lists().get(id); }

    static int32_t write_slist(const std::string &name, host_list_id id)
    {
        // The length is passed explicitly, so a NUL inside the name reaches the name check instead
        // of ending the name early.
        return host_cat_write_slist(name.data(), static_cast<int32_t>(name.size()), list_of(id));
    }
    static int32_t read_slist(const std::string &name, host_list_id &out)
    {
        return host_cat_read_slist(name.data(), static_cast<int32_t>(name.size()), &out);
    }

    fs::path scratch;
    fs::path library;
};

// ---- names -----------------------------------------------------------------------

TEST_F(CatalogTest, EntryNamesAreCheckedBeforeTheFileSystemIsTouched)
{
    struct Case {
        std::string name;
        int32_t expected;
    };
    // Case, trailing blanks and the SLIST type may vary; another type is refused. Catalog and
    // entry names of 33 letters are one over the limit of 32. The name with a NUL is built with
    // its length, 15, or it would be cut at the NUL and look valid. The last name is well formed
    // but its library is not assigned, so it is "not found" and not "bad name".
    const Case cases[] = {
        {"TLIB.DIAG.FLOW", HOST_OK},
        {"tlib.diag.flow.slist", HOST_OK},
        {"TLIB.DIAG.FLOW.SLIST     ", HOST_OK},
        {"TLIB.DIAG.FLOW.FRAME", HOST_E_BADNAME},
        {"TLIB.DIAG", HOST_E_BADNAME},
        {"TLIB.DIAG..FLOW", HOST_E_BADNAME},
        {"TLIB...FLOW", HOST_E_BADNAME},
        {"TLIB.DIAG.a/b", HOST_E_BADNAME},
        {"TLIB.../..", HOST_E_BADNAME},
        {"/etc/passwd", HOST_E_BADNAME},
        {"TLIB.DIAG./tmp", HOST_E_BADNAME},
        {std::string("TLIB.DIAG.FL\0OW", 15), HOST_E_BADNAME},
        {"TLIB.DIAG." + std::string(33, 'E'), HOST_E_BADNAME},
        {"TLIB." + std::string(33, 'C') + ".FLOW", HOST_E_BADNAME},
        {"TOOLONGLB.DIAG.FLOW", HOST_E_BADNAME},
        {"TLIB.9DIAG.FLOW", HOST_E_BADNAME},
        {"NOLIB.DIAG.FLOW", HOST_E_NOTFOUND},
    };
    const host_list_id list = sample_list();
    for (const Case &c : cases) {
        EXPECT_EQ(write_slist(c.name, list), c.expected) << c.name;
        if (c.expected != HOST_OK) {
            EXPECT_FALSE(duv::storage_error().empty()) << c.name;
        }
    }
    // The valid spellings all named one file; nothing else was made anywhere.
    EXPECT_EQ(files_under(scratch), std::set<std::string>{"lib/diag/flow.slist"});
}

TEST_F(CatalogTest, LibraryNamesAndFoldersAreChecked)
{
    EXPECT_EQ(duv::libraries().assign("TOOLONGLB", library), HOST_E_BADNAME);
    EXPECT_EQ(duv::libraries().assign("1LIB", library), HOST_E_BADNAME);
    EXPECT_EQ(duv::libraries().assign("../X", library), HOST_E_BADNAME);
    EXPECT_EQ(duv::libraries().assign("NEW", scratch / "missing"), HOST_E_NOTFOUND);
    // A refused assignment must not leave a library without a folder behind.
    EXPECT_EQ(duv::libraries().find("NEW"), nullptr);
    // Assigned in lower case and then found as NEW and New: library names ignore case.
    EXPECT_EQ(duv::libraries().assign("new", scratch), HOST_OK);
    ASSERT_NE(duv::libraries().find("NEW"), nullptr);
    // The stored path is the resolved one. The temporary folder may be reached through a symbolic
    // link, so the expected path is resolved as well.
    EXPECT_EQ(duv::libraries().find("New")->path, fs::canonical(scratch));
}

TEST_F(CatalogTest, WorkIsATemporaryFolderOfItsOwnRemovedAtReset)
{
    // WORK was not assigned by the fixture; it is there without being asked for.
    const duv::Library *work = duv::libraries().find("WORK");
    ASSERT_NE(work, nullptr) << duv::storage_error();
    // Copied, because the path is needed after reset(), when the library pointer can no longer be
    // relied on.
    const fs::path folder = work->path;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(write_slist("WORK.DIAG.FLOW", sample_list()), HOST_OK) << duv::storage_error();
    EXPECT_TRUE(fs::exists(folder / "diag" / "flow.slist"));
    // Asking again gives the same folder and does not start a new one.
    EXPECT_EQ(duv::libraries().find("work")->path, folder);

    duv::libraries().reset();
    EXPECT_FALSE(fs::exists(folder));
}

// ---- round trips -------------------------------------------------------------------

TEST_F(CatalogTest, SlistEntriesRoundTripAsPrettyJsonFiles)
{
    const host_list_id written = sample_list();
    ASSERT_EQ(write_slist("TLIB.DIAG.FLOW.SLIST", written), HOST_OK) << duv::storage_error();

    const std::string text = slurp(library / "diag" / "flow.slist");
    // A line break and two blanks before the name show that the file is indented, not one long
    // line.
    EXPECT_NE(text.find("\n  \"_VUE_\": 1.5"), std::string::npos) << text;
    EXPECT_NE(text.find("\"_HID_\": null"), std::string::npos) << text;

    host_list_id read = 0;
    ASSERT_EQ(read_slist("tlib.diag.flow", read), HOST_OK) << duv::storage_error();
    // Reading makes a new list, so the ids differ while the contents agree.
    EXPECT_NE(read, written);
    EXPECT_EQ(json_of(read), json_of(written));

    // Writing again replaces the entry.
    ASSERT_EQ(write_slist("TLIB.DIAG.FLOW", sample_list(7)), HOST_OK);
    host_list_id again = 0;
    ASSERT_EQ(read_slist("TLIB.DIAG.FLOW", again), HOST_OK);
    // The 7 must have taken the place of the 1.5 from the first write.
    EXPECT_EQ(json_of(again), json_of(sample_list(7)));
}

TEST_F(CatalogTest, CompositeEntriesRoundTripThroughAnOpenCatalog)
{
    // Opening does not create a catalog; that takes host_cat_find_or_create below.
    EXPECT_EQ(host_cat_open("TLIB", "APPS"), nullptr) << "the catalog does not exist yet";
    EXPECT_NE(duv::storage_error().find("APPS"), std::string::npos);

    host_catalog *made = host_cat_find_or_create("TLIB    ", "APPS", "FRAME   ");
    ASSERT_NE(made, nullptr) << duv::storage_error();
    EXPECT_EQ(host_cat_close(made), HOST_OK);

    // Fields are blank padded, or end early at a NUL.
    char library8[8] = {'T', 'L', 'I', 'B', ' ', ' ', ' ', ' '};
    char catalog32[32];
    // Fills all 32 characters with blanks and then puts four letters in front; this field has no
    // NUL either.
    std::fill(std::begin(catalog32), std::end(catalog32), ' ');
    std::copy_n("APPS", 4, catalog32);
    host_catalog *catalog = host_cat_open(library8, catalog32);
    ASSERT_NE(catalog, nullptr) << duv::storage_error();

    const host_list_id written = sample_list();
    ASSERT_EQ(host_cat_write_list(catalog, "MAIN", HOST_NAME_NUL, list_of(written)), HOST_OK)
        << duv::storage_error();
    // The open call was given no type, yet the entry gets the FRAME type named when the catalog
    // was made.
    EXPECT_TRUE(fs::exists(library / "apps" / "main.frame"));

    host_list_id read = 0;
    // Here the name has a length, 10, and its type spelled out in lower case; it must lead to the
    // same entry as MAIN.
    ASSERT_EQ(host_cat_read_list(catalog, "main.frame", 10, &read), HOST_OK) << duv::storage_error();
    EXPECT_EQ(json_of(read), json_of(written));
    // The entry exists with type FRAME, so asking for another type finds nothing.
    EXPECT_EQ(host_cat_read_list(catalog, "MAIN.OTHER", HOST_NAME_NUL, &read), HOST_E_NOTFOUND);
    EXPECT_EQ(host_cat_read_list(catalog, "../MAIN", HOST_NAME_NUL, &read), HOST_E_BADNAME);

    EXPECT_EQ(host_cat_close(catalog), HOST_OK);
    // The closed handle is passed again on purpose, here and to the read below: both must answer
    // with an error.
    EXPECT_EQ(host_cat_close(catalog), HOST_E_RANGE) << "a closed handle is refused";
    EXPECT_EQ(host_cat_read_list(catalog, "MAIN", HOST_NAME_NUL, &read), HOST_E_RANGE);
}

TEST_F(CatalogTest, EntryInfoGivesTheDescriptionBlankPadded)
{
    host_catalog *catalog = host_cat_find_or_create("TLIB", "DEVICES", "DEVICE");
    ASSERT_NE(catalog, nullptr) << duv::storage_error();
    const host_list_id device = duv::lists().create();
    list_of(device)->set("DESCRIPTION", ItemValue::of_text("Laser printer"));
    ASSERT_EQ(host_cat_write_list(catalog, "LASER", HOST_NAME_NUL, list_of(device)), HOST_OK);
    EXPECT_TRUE(fs::exists(library / "devices" / "laser.device"));

    char buf[20];
    ASSERT_EQ(host_cat_entry_info(catalog, "LASER", 5, "DEVICE", 5, buf, sizeof buf), HOST_OK);
    // "Laser printer" is 13 characters, so 7 blanks fill the 20. There is no closing NUL, hence
    // the string built with an explicit size.
    EXPECT_EQ(std::string(buf, sizeof buf), "Laser printer       ");

    // Marks the buffer, so that anything written by the two failing calls would be seen.
    std::fill(std::begin(buf), std::end(buf), 'x');
    EXPECT_EQ(host_cat_entry_info(catalog, "INKJET", 6, "DEVICE", 5, buf, sizeof buf), HOST_E_NOTFOUND);
    EXPECT_EQ(host_cat_entry_info(catalog, "LASER", 5, "DEVICE", 4, buf, sizeof buf), HOST_E_RANGE);
    EXPECT_EQ(std::string(buf, 3), "xxx") << "a failed read leaves the buffer alone";
    host_cat_close(catalog);
}

// ---- bad input -----------------------------------------------------------------------

TEST_F(CatalogTest, CorruptOrWrongEntriesFailWithWhereAndWhy)
{
    // The last field is a piece of the error text that must appear: the file name and, where
    // given, the line at which reading failed.
    struct Case {
        const char *label;
        const char *text;
        const char *says;
    };
    const Case cases[] = {
        {"truncated", "{\n  \"_VUE_\": 1,\n  \"_ID_\": ", "flow.slist: line 3"},
        {"not a list", "42", "flow.slist: "},
        {"bad item value", "{\"A\": [1, 2, 3]}", "flow.slist: line 1"},
        {"empty file", "", "flow.slist: "},
        {"not JSON", "\x89PNG\r\n", "flow.slist: "},
    };
    // No entry has been written in this test, so the catalog folder has to be made by hand.
    fs::create_directory(library / "diag");
    for (const Case &c : cases) {
        spill(library / "diag" / "flow.slist", c.text);
        // Any change of this value by a failed read would show.
        host_list_id out = 12345;
        // Counted before the read, so lists made for the part that was read before the error
        // cannot stay behind unnoticed.
        const size_t lists_before = duv::lists().size();
        EXPECT_EQ(read_slist("TLIB.DIAG.FLOW", out), HOST_E_FORMAT) << c.label;
        EXPECT_NE(duv::storage_error().find(c.says), std::string::npos) << c.label << ": " << duv::storage_error();
        EXPECT_EQ(out, 12345) << c.label;
        EXPECT_EQ(duv::lists().size(), lists_before) << c.label << ": lists of a failed read are deleted";
    }
    host_list_id out = 0;
    // A missing entry and a missing catalog give the same answer.
    EXPECT_EQ(read_slist("TLIB.DIAG.NONE", out), HOST_E_NOTFOUND);
    EXPECT_EQ(read_slist("TLIB.NOCAT.FLOW", out), HOST_E_NOTFOUND);
    // A missing output or name is a range error, while a missing list has a code of its own.
    EXPECT_EQ(host_cat_read_slist("TLIB.DIAG.FLOW", HOST_NAME_NUL, nullptr), HOST_E_RANGE);
    EXPECT_EQ(host_cat_read_slist(nullptr, 5, &out), HOST_E_RANGE);
    EXPECT_EQ(host_cat_write_slist("TLIB.DIAG.FLOW", HOST_NAME_NUL, nullptr), HOST_E_BADLIST);
}

// ---- failed writes -------------------------------------------------------------------

// Fails the Nth call through the file-call table (or every call from the Nth
// on) with "no space left on device".
struct FaultPlan {
    // Calls are counted from 1, and fail_at 0 means that no call fails. The last field counts the
    // failures actually dealt out, which tells the test when it has gone past the last call.
    long calls = 0;
    long fail_at = 0;
    bool and_after = false;
    long failed = 0;

    bool fails()
    {
        ++calls;
        // With fail_at 3, calls 1 and 2 go through, 3 fails, and 4 goes through again unless
        // and_after is set.
        if (fail_at == 0 || calls < fail_at || (calls > fail_at && !and_after)) return false;
        ++failed;
        // Set as a real failing call would set it, because the error message is made from it.
        errno = ENOSPC;
        return true;
    }
};
// Kept outside the functions because the replacement calls below capture nothing and must all
// share one count.
FaultPlan plan;

// Replaces five entries of the global table. The test puts the real calls back by assigning the
// whole system table.
void install_faulty_calls()
{
    duv::FileCalls &calls = duv::file_calls();
    calls.open = [](const char *path, int flags, mode_t mode) {
        return plan.fails() ? -1 : duv::system_file_calls().open(path, flags, mode);
    };
    calls.write = [](int fd, const void *data, size_t size) -> ssize_t {
        if (plan.fails()) return -1;
        // Short writes must be continued, not taken for the whole.
        return duv::system_file_calls().write(fd, data, size > 7 ? size / 2 : size);
    };
    calls.fsync = [](int fd) { return plan.fails() ? -1 : duv::system_file_calls().fsync(fd); };
    calls.close = [](int fd) {
        // The real close comes first, so a pretended failure does not leak a descriptor, and the
        // error number set by the plan is not overwritten afterwards.
        const int rc = duv::system_file_calls().close(fd);
        return plan.fails() ? -1 : rc;
    };
    calls.rename = [](const char *from, const char *to) {
        return plan.fails() ? -1 : duv::system_file_calls().rename(from, to);
    };
}

// Countdown: fail the 1st call, then the 2nd, ... until a write meets no
// fault. Every failed write leaves the old entry and nothing else behind;
// every write that succeeds left the new one.
TEST_F(CatalogTest, AFailedWriteLeavesThePreviousEntryIntact)
{
    const host_list_id old_list = sample_list(1);
    const host_list_id new_list = sample_list(2);
    // A single fault lets the cleaning up after it work; with "and after", every later call
    // through the table fails too.
    for (bool and_after : {false, true}) {
        // Has no upper limit of its own: it ends at the break below, once a write meets no fault.
        for (long n = 1;; ++n) {
            duv::file_calls() = duv::system_file_calls();
            // Puts the old entry back with the real calls, as the round before may have replaced
            // it.
            ASSERT_EQ(write_slist("TLIB.DIAG.FLOW", old_list), HOST_OK);
            const std::string old_text = slurp(library / "diag" / "flow.slist");
            // Empties the log, so the single line expected below can come from the failing write
            // alone.
            duv::messages().reset();
            plan = FaultPlan{0, n, and_after, 0};
            install_faulty_calls();

            const int32_t rc = write_slist("TLIB.DIAG.FLOW", new_list);
            // Copied before the entry is read back, as later storage calls may change it.
            const std::string error = duv::storage_error();
            duv::file_calls() = duv::system_file_calls();
            const std::string where = "fault at call " + std::to_string(n) + (and_after ? " and after" : "");
            // No half-written or temporary file may stay next to the entry, whatever call failed.
            EXPECT_EQ(files_under(library), std::set<std::string>{"diag/flow.slist"}) << where;
            host_list_id read = 0;
            ASSERT_EQ(read_slist("TLIB.DIAG.FLOW", read), HOST_OK) << where;
            if (rc != HOST_OK) {
                EXPECT_EQ(rc, HOST_E_IO) << where;
                EXPECT_EQ(slurp(library / "diag" / "flow.slist"), old_text) << where;
                EXPECT_NE(error.find("flow.slist: "), std::string::npos) << where << ": " << error;
                EXPECT_NE(error.find("No space left on device"), std::string::npos) << where << ": " << error;
                // One failed write is reported once, with the same text that storage_error() gave.
                ASSERT_EQ(duv::messages().log_lines().size(), 1u) << where;
                EXPECT_EQ(duv::messages().log_lines()[0], "ERROR: " + error) << where;
            } else {
                // A write that reports success must have stored the new list, even if it met a
                // fault on the way.
                EXPECT_EQ(json_of(read), json_of(new_list)) << where;
            }
            // No fault was dealt out, so n is past the last call: a write of nine calls ends the
            // loop at n = 10.
            if (plan.failed == 0) {
                EXPECT_EQ(rc, HOST_OK);
                EXPECT_GT(n, 4) << "open, write, fsync, close and rename were all tried";
                break;
            }
        }
    }
}

// ---- files named by path -------------------------------------------------------------

TEST_F(CatalogTest, AnEntryFileNamedByPathGetsALibraryOfItsOwn)
{
    fs::create_directories(scratch / "flows" / "diag");
    const host_list_id written = sample_list();
    std::string name;
    ASSERT_EQ(duv::name_entry_file(scratch / "flows" / "diag" / "flow.slist", name), HOST_OK)
        << duv::storage_error();
    // The library's name is chosen by the call, so the check starts at the first dot: folder diag
    // becomes the catalog, the file name the entry and type.
    EXPECT_EQ(name.substr(name.find('.')), ".DIAG.FLOW.SLIST");
    // The name can be used at once like any other, and the file appears under the path that was
    // given.
    ASSERT_EQ(write_slist(name, written), HOST_OK) << duv::storage_error();
    EXPECT_TRUE(fs::exists(scratch / "flows" / "diag" / "flow.slist"));

    std::string again;
    // This file does not exist; naming it needs its folder but not the file itself.
    ASSERT_EQ(duv::name_entry_file(scratch / "flows" / "diag" / "other.slist", again), HOST_OK);
    EXPECT_EQ(again.substr(0, again.find('.')), name.substr(0, name.find('.'))) << "the same folder, one library";

    fs::create_directories(scratch / "Flows" / "Diag");
    // Entries are kept in lower-case folders and files, so a path with capitals could not be
    // reached through its name and is refused, with the offending part in the message.
    EXPECT_EQ(duv::name_entry_file(scratch / "Flows" / "Diag" / "flow.slist", name), HOST_E_BADNAME);
    EXPECT_NE(duv::storage_error().find("'Diag'"), std::string::npos) << duv::storage_error();
    // A blank inside the file name makes it no valid entry name.
    EXPECT_EQ(duv::name_entry_file(scratch / "flows" / "diag" / "my flow.slist", name), HOST_E_BADNAME);
    // Here the name is well formed but the folder is missing, so the answer is "not found".
    EXPECT_EQ(duv::name_entry_file(scratch / "flows" / "none" / "flow.slist", name), HOST_E_NOTFOUND);
}

}  // namespace
