// test_dataset.cpp: data sets in SQLite: round trips, the stored table, replacing and discarding, bad files and names.
#include "catalog/file_calls.h"
#include "catalog/libraries.h"
#include "catalog/storage_error.h"
#include "core/op_tables.h"
#include "core/world.h"
#include "dataset/dataset.h"
#include "dataset/dataset_files.h"
#include "dataset/storage_reset.h"
#include "lists/missing.h"
#include "messages/message_center.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace duv::ops;

// One row as the tests write and expect it: _TYPE_ (N), _LABEL_ ($32), _LINK_ ($84), _X1_ (N).
struct Row {
    double type;
    std::string label;
    std::string link;
    double x1;
};

// Gives the form in which text columns come back, filled with blanks to the declared width. resize
// also cuts, so a text longer than width would lose its end.
std::string padded(std::string text, size_t width)
{
    text.resize(width, ' ');
    return text;
}

// A NaN never compares equal to itself, so missing values have to be compared by bit pattern. This
// also tells the missing pattern from other NaNs and checks that finite numbers return without
// rounding.
uint64_t bits(double value) { return std::bit_cast<uint64_t>(value); }

// Runs SQL on a file directly, as a user with the sqlite3 shell would.
std::vector<std::vector<std::string>> query(const fs::path &file, const std::string &sql)
{
    sqlite3 *db = nullptr;
    // SQLITE_OPEN_CREATE lets the tests use this function to make database files as well as read
    // them. Checks in here are EXPECT because ASSERT needs a function that returns void.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt *statement = nullptr;
    const char *tail = sql.c_str();
    while (*tail) {
        // Prepare compiles one statement and moves tail past it, so a script with several
        // statements runs them in turn, and the rows of all of them are collected together.
        EXPECT_EQ(sqlite3_prepare_v2(db, tail, -1, &statement, &tail), SQLITE_OK) << sqlite3_errmsg(db) << ": " << sql;
        // The statement is null when just blanks or a comment remain, and also after a failed
        // prepare, so bad SQL ends the loop.
        if (!statement) break;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char *text = sqlite3_column_text(statement, i);
                // The text belongs to SQLite and is valid only until the next step or finalize, so
                // it is copied at once. An SQL NULL gives a null pointer and is shown as the word
                // NULL, while an empty text stays empty.
                row.push_back(text ? reinterpret_cast<const char *>(text) : "NULL");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
    }
    // The statements must be finalized by now: sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_close(db);
    return rows;
}

// Gives each test a fresh temporary directory assigned as library TLIB, so a member such as
// TLIB.FLOW lives in flow.sqlite there and the tests can open, damage or replace that file
// directly.
class DatasetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        duv::reset_world();
        duv::reset_storage();
        std::string pattern = (fs::temp_directory_path() / "dataset-test-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // real directory name is read back from pattern afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        library = pattern;
        ASSERT_EQ(duv::libraries().assign("TLIB", library), HOST_OK);
    }
    void TearDown() override
    {
        duv::reset_storage();
        duv::reset_world();
        fs::remove_all(library);
    }

    // Mode 0 reads and mode 1 writes. A null result means refusal, with the reason left in
    // storage_error() and storage_error_code().
    static host_dataset *open(const std::string &name, int32_t mode)
    {
        return host_ds_open(name.data(), static_cast<int32_t>(name.size()), mode);
    }

    // Writes rows to a data set with the four test columns; the close's result.
    static int32_t write_rows(const std::string &name, const std::vector<Row> &rows, int32_t commit = 1)
    {
        // Nothing takes the place of an existing data set until the close commits; with commit 0
        // the rows are discarded.
        host_dataset *ds = open(name, 1);
        EXPECT_NE(ds, nullptr) << duv::storage_error();
        if (!ds) return HOST_E_IO;
        EXPECT_EQ(host_ds_define(ds, "_TYPE_", HOST_NAME_NUL, 'N', 8), HOST_OK);
        // The length of 8 takes in a trailing blank, which is not part of the column's name: it is
        // reported and stored as _LABEL_.
        EXPECT_EQ(host_ds_define(ds, "_LABEL_ ", 8, '$', 32), HOST_OK);
        EXPECT_EQ(host_ds_define(ds, "_LINK_", HOST_NAME_NUL, '$', 84), HOST_OK);
        EXPECT_EQ(host_ds_define(ds, "_X1_", HOST_NAME_NUL, 'N', 8), HOST_OK);
        // The buffer comes after the definitions because creating it fixes the columns. Values are
        // then addressed by position, starting at 1 in the order of definition.
        host_ds_row *row = host_ds_row_new(ds);
        EXPECT_NE(row, nullptr);
        int32_t rc = HOST_OK;
        for (const Row &r : rows) {
            EXPECT_EQ(host_ds_put_num(row, 1, r.type), HOST_OK);
            EXPECT_EQ(host_ds_put_char(row, 2, r.label.data(), static_cast<int32_t>(r.label.size())), HOST_OK);
            EXPECT_EQ(host_ds_put_char(row, 3, r.link.data(), static_cast<int32_t>(r.link.size())), HOST_OK);
            EXPECT_EQ(host_ds_put_num(row, 4, r.x1), HOST_OK);
            if ((rc = host_ds_write_row(ds, row)) != HOST_OK) break;
        }
        host_ds_row_free(row);
        // The data set is closed even after a failed write, to give up its handle. The write's own
        // code is returned in preference to the close's, so the first failure is what the caller
        // sees.
        const int32_t closed = host_ds_close(ds, commit);
        return rc != HOST_OK ? rc : closed;
    }

    // Reads a data set with the four test columns back.
    static std::vector<Row> read_rows(const std::string &name)
    {
        host_dataset *ds = open(name, 0);
        EXPECT_NE(ds, nullptr) << duv::storage_error();
        if (!ds) return {};
        std::vector<Row> rows;
        host_ds_row *row = host_ds_row_new(ds);
        // Any code other than HOST_OK ends the loop, the normal HOST_E_NOITEM included. A failure
        // part way therefore shows up as rows missing from the caller's comparison.
        while (host_ds_read_row(ds, row) == HOST_OK) {
            Row r{};
            // As wide as the columns, with no room for a terminator, so the strings below are
            // built with explicit sizes.
            char label[32], link[84];
            int32_t length = 0;
            EXPECT_EQ(host_ds_get_num(row, 1, &r.type), HOST_OK);
            EXPECT_EQ(host_ds_get_char(row, 2, label, sizeof label, &length), HOST_OK);
            // The reported length is the column's full width, blanks included, and not that of the
            // text once trimmed.
            EXPECT_EQ(length, 32);
            r.label.assign(label, sizeof label);
            EXPECT_EQ(host_ds_get_char(row, 3, link, sizeof link, &length), HOST_OK);
            r.link.assign(link, sizeof link);
            EXPECT_EQ(host_ds_get_num(row, 4, &r.x1), HOST_OK);
            rows.push_back(r);
        }
        host_ds_row_free(row);
        EXPECT_EQ(host_ds_close(ds, 0), HOST_OK);
        return rows;
    }

    static std::vector<double> types_of(const std::vector<Row> &rows)
    {
        std::vector<double> types;
        for (const Row &r : rows) types.push_back(r.type);
        return types;
    }

    fs::path library;
};

// This set and the next share no type value and differ in row count, so comparing types_of() is
// enough to tell the old data set from the new one or from a mixture.
const std::vector<Row> kFirst = {{1, "A", "", 10}, {2, "B", "", 20}};
const std::vector<Row> kSecond = {{7, "X", "", 70}, {8, "Y", "", 80}, {9, "Z", "", 90}};

// ---- round trips -------------------------------------------------------------------

TEST_F(DatasetTest, NumbersTextsAndMissingValuesRoundTrip)
{
    const double missing = duv::missing_value();
    // The rows cover a Latin-1 byte with trailing blanks, empty texts, leading blanks, a link that
    // fills all 84 characters, and numbers at the edges: missing, NaN, infinity, a very large one
    // and one below the normal range of a double.
    const std::vector<Row> rows = {
        {22, "Pump \xC4 1   ", "TLIB.SUB.PUMP", 0.1},
        {1, "", "", missing},
        {-2.5e300, "  lead", std::string(84, 'L'), std::nan("")},
        {std::numeric_limits<double>::infinity(), "x", "", 1e-310},
    };
    ASSERT_EQ(write_rows("TLIB.FLOW", rows), HOST_OK) << duv::storage_error();

    // Opened in lower case with trailing blanks to show that neither matters; the name read back
    // below is still in upper case.
    host_dataset *ds = open("tlib.flow   ", 0);
    ASSERT_NE(ds, nullptr) << duv::storage_error();
    int32_t columns = 0;
    int64_t count = 0;
    ASSERT_EQ(host_ds_describe(ds, &columns, &count), HOST_OK);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(count, 4);
    struct Expected {
        const char *name;
        char type;
        int32_t length;
    };
    const Expected expected[] = {{"_TYPE_", 'N', 8}, {"_LABEL_", '$', 32}, {"_LINK_", '$', 84}, {"_X1_", 'N', 8}};
    for (int32_t i = 0; i < 4; ++i) {
        char name[32];
        char type = 0;
        int32_t length = 0;
        ASSERT_EQ(host_ds_column(ds, i + 1, name, &type, &length), HOST_OK);
        EXPECT_EQ(std::string(name, 32), padded(expected[i].name, 32));
        EXPECT_EQ(type, expected[i].type);
        EXPECT_EQ(length, expected[i].length);
    }
    char lib[8], member[32];
    ASSERT_EQ(host_ds_name(ds, lib, member), HOST_OK);
    EXPECT_EQ(std::string(lib, 8) + "." + std::string(member, 32), "TLIB    ." + padded("FLOW", 32));
    host_ds_close(ds, 0);

    const std::vector<Row> read = read_rows("TLIB.FLOW");
    ASSERT_EQ(read.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &w = rows[i];
        const Row &r = read[i];
        // Whatever is not finite comes back as the one missing value. The last row's type is
        // written as infinity and read as HOST_MISSING_BITS, and the NaN in the third row's _X1_
        // goes the same way.
        if (std::isfinite(w.type))
            EXPECT_EQ(bits(r.type), bits(w.type)) << i;
        else
            EXPECT_EQ(bits(r.type), HOST_MISSING_BITS) << i;
        EXPECT_EQ(r.label, padded(w.label, 32)) << i;
        EXPECT_EQ(r.link, padded(w.link, 84)) << i;
        EXPECT_EQ(bits(r.x1), std::isfinite(w.x1) ? bits(w.x1) : HOST_MISSING_BITS) << i;
    }
}

TEST_F(DatasetTest, TheTableIsOneAnyoneCanQuery)
{
    ASSERT_EQ(write_rows("TLIB.FLOW", {{22, "Pump \xC4  ", "", duv::missing_value()}, {1, "", "L", 5}}), HOST_OK);
    // The file takes the member's name in lower case, while the table inside keeps upper case.
    const fs::path file = library / "flow.sqlite";
    EXPECT_EQ(query(file, "SELECT name, type FROM pragma_table_info('FLOW')"),
              (std::vector<std::vector<std::string>>{
                  {"_TYPE_", "REAL"}, {"_LABEL_", "CHAR(32)"}, {"_LINK_", "CHAR(84)"}, {"_X1_", "REAL"}}));
    // Texts are stored without trailing blanks and in UTF-8, so the Latin-1 byte C4 becomes C3 84.
    // A missing number is an SQL NULL, but a blank text is an empty string. The lower-case table
    // name works because SQLite ignores case in identifiers.
    EXPECT_EQ(query(file, "SELECT _TYPE_, _LABEL_, _X1_ FROM flow ORDER BY rowid"),
              (std::vector<std::vector<std::string>>{{"22.0", "Pump \xC3\x84", "NULL"}, {"1.0", "", "5.0"}}));
}

TEST_F(DatasetTest, ClosingWithoutCommitOrAfterAFailureKeepsThePreviousDataSet)
{
    ASSERT_EQ(write_rows("TLIB.FLOW", kFirst), HOST_OK);
    // Discarding is not a failure: the close returns HOST_OK although none of the rows are kept.
    EXPECT_EQ(write_rows("TLIB.FLOW", kSecond, 0), HOST_OK);
    EXPECT_EQ(types_of(read_rows("TLIB.FLOW")), types_of(kFirst));

    ASSERT_EQ(write_rows("TLIB.FLOW", kSecond), HOST_OK);
    EXPECT_EQ(types_of(read_rows("TLIB.FLOW")), types_of(kSecond)) << "a commit replaces the rows";

    // A data set that did not exist leaves no file when discarded.
    EXPECT_EQ(write_rows("TLIB.NEW", kFirst, 0), HOST_OK);
    EXPECT_FALSE(fs::exists(library / "new.sqlite"));

    // Without columns there is nothing to commit: the old data set stays.
    host_dataset *ds = open("TLIB.FLOW", 1);
    ASSERT_NE(ds, nullptr);
    // The commit itself is refused here. Having no rows would be fine, as long as at least one
    // column was defined.
    EXPECT_EQ(host_ds_close(ds, 1), HOST_E_RANGE);
    EXPECT_EQ(types_of(read_rows("TLIB.FLOW")), types_of(kSecond));
}

// Fails the Nth write SQLite makes (or every one from the Nth on), until a
// write meets no fault: the data set is then either the old one or the new
// one, never a mixture, and reading never fails.
TEST_F(DatasetTest, AFailedWriteKeepsThePreviousDataSet)
{
    // Static so that the lambdas below can use them without a capture, which they must not have if
    // they are to convert to plain function pointers.
    static long calls, fail_at, failed;
    static bool and_after;
    const auto fails = [] {
        ++calls;
        // With fail_at 3 the calls numbered 1 and 2 go through and 3 fails; 4 goes through again
        // unless and_after is set, in which case everything from 3 on fails. A fail_at of 0 would
        // turn faults off.
        if (fail_at == 0 || calls < fail_at || (calls > fail_at && !and_after)) return false;
        ++failed;
        // Together with the -1 returned by the replaced calls, this looks to SQLite like a full
        // disk.
        errno = ENOSPC;
        return true;
    };
    // The replacement calls cannot capture the local lambda either, so they reach it through this
    // static pointer.
    static bool (*fault)() = nullptr;
    fault = +fails;
    for (bool after : {false, true}) {
        for (long n = 1;; ++n) {
            // The old data set has to be written with the real calls. It is written again in every
            // round because the round before may have ended with the new rows in place.
            duv::file_calls() = duv::system_file_calls();
            ASSERT_EQ(write_rows("TLIB.FLOW", kFirst), HOST_OK);
            // Counting starts after the old data set is finished, so n refers to writes made while
            // replacing it.
            calls = 0;
            fail_at = n;
            failed = 0;
            and_after = after;
            duv::file_calls().pwrite = [](int fd, const void *data, size_t size, off_t at) -> ssize_t {
                return fault() ? -1 : duv::system_file_calls().pwrite(fd, data, size, at);
            };
            duv::file_calls().write = [](int fd, const void *data, size_t size) -> ssize_t {
                return fault() ? -1 : duv::system_file_calls().write(fd, data, size);
            };
            const int32_t rc = write_rows("TLIB.FLOW", kSecond);
            // Copied before read_rows opens the data set again, since later storage calls may
            // replace the message.
            const std::string error = duv::storage_error();
            // The real calls return before the check, so what is read shows the state of the file
            // and not another injected fault.
            duv::file_calls() = duv::system_file_calls();
            const std::string where = "fault at write " + std::to_string(n) + (after ? " and after" : "");
            const std::vector<double> types = types_of(read_rows("TLIB.FLOW"));
            // Success is accepted even if a write failed on the way, but then the new rows must
            // all be there. A reported failure must leave exactly the old ones.
            if (rc != HOST_OK) {
                EXPECT_EQ(rc, HOST_E_IO) << where;
                EXPECT_EQ(types, types_of(kFirst)) << where;
                EXPECT_NE(error.find("flow.sqlite: cannot write: "), std::string::npos) << where << ": " << error;
            } else {
                EXPECT_EQ(types, types_of(kSecond)) << where;
            }
            // No fault means the attempt needed fewer than n writes, so every position has been
            // tried. Had this happened at n = 1, the replaced calls would never have been used and
            // the test would prove nothing.
            if (failed == 0) {
                EXPECT_GT(n, 1);
                break;
            }
        }
    }
}

// ---- bad input -----------------------------------------------------------------------

TEST_F(DatasetTest, BadNamesFilesAndTablesAreRefusedWithAReason)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything opens it.
    std::ofstream(library / "text.sqlite") << "hello, this is not a database at all, just some words";
    // Two tables, neither named like the file, leave no table for TLIB.OTHER to mean. In the next
    // file the table name fits, but a blank and a hyphen make both column names unusable.
    query(library / "other.sqlite", "CREATE TABLE something (a REAL); CREATE TABLE more (b REAL)");
    query(library / "odd.sqlite", "CREATE TABLE odd (\"a b\" REAL, \"c-d\" TEXT)");
    struct Case {
        std::string name;
        int32_t mode;
        int32_t code;
        // A fragment that the message must contain, so the full wording may change around it.
        const char *says;
    };
    const Case cases[] = {
        {"TLIB.TEXT", 0, HOST_E_FORMAT, "not a SQLite database"},
        {"TLIB.TEXT", 1, HOST_E_FORMAT, "not a SQLite database"},
        {"TLIB.OTHER", 0, HOST_E_NOTFOUND, "holds more, something"},
        {"TLIB.ODD", 0, HOST_E_FORMAT, "no columns the host can read"},
        {"TLIB.NONE", 0, HOST_E_NOTFOUND, "does not exist"},
        {"NOLIB.FLOW", 0, HOST_E_NOTFOUND, "not assigned"},
        {"TLIB.FL/OW", 1, HOST_E_BADNAME, "not a valid"},
        {"TLIB...", 1, HOST_E_BADNAME, "not a valid"},
        {"/etc/passwd", 1, HOST_E_BADNAME, "not a valid"},
        {"TLIB." + std::string(33, 'M'), 1, HOST_E_BADNAME, "longer than 32"},
        {"TLIB.A.B", 1, HOST_E_BADNAME, "not a valid"},
        {"TLIB.FLOW", 2, HOST_E_RANGE, "mode"},
    };
    for (const Case &c : cases) {
        // Taken afresh for each case, because earlier cases with mode 1 have already added lines
        // to the log.
        const size_t logged = duv::messages().log_lines().size();
        EXPECT_EQ(open(c.name, c.mode), nullptr) << c.name;
        EXPECT_EQ(duv::storage_error_code(), c.code) << c.name;
        EXPECT_NE(duv::storage_error().find(c.says), std::string::npos) << c.name << ": " << duv::storage_error();
        // A write that cannot begin is said in the log as any failed write is.
        const std::vector<std::string> &log = duv::messages().log_lines();
        ASSERT_EQ(log.size(), logged + (c.mode == 1 ? 1 : 0)) << c.name;
        if (c.mode == 1) {
            EXPECT_EQ(log.back(), "ERROR: " + duv::storage_error()) << c.name;
        }
    }
    // A write to TLIB.TEXT was among the cases, so this shows that a file which is no database is
    // left as it was.
    std::ifstream in(library / "text.sqlite");
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "hello, this is not a database at all, just some words") << "never overwritten";
    // Refused opens must not leave an entry in the handle table.
    EXPECT_EQ(duv::dataset_handles().open_datasets(), 0u);
}

// A damaged file is refused when opened or when the damage is reached, with
// a reason; never a crash or a row made of garbage passed off as good.
TEST_F(DatasetTest, ADamagedDataSetFailsCleanly)
{
    std::vector<Row> many;
    // 400 links of 80 characters come to 32000 bytes before anything else is counted, so both
    // kinds of damage below land well inside the file.
    for (int i = 0; i < 400; ++i) many.push_back({double(i), "label " + std::to_string(i), std::string(80, 'k'), 1.0});
    ASSERT_EQ(write_rows("TLIB.FLOW", many), HOST_OK);
    const fs::path file = library / "flow.sqlite";
    // Both kinds of damage start from this intact copy, so the second does not build on the first.
    const fs::path good = library / "good.copy";
    fs::copy_file(file, good);
    const auto truncate_half = [](const fs::path &f) { fs::resize_file(f, fs::file_size(f) / 2); };
    const auto scribble = [](const fs::path &f) {
        // Opening for both input and output keeps the existing contents; output alone would empty
        // the file.
        std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
        // Overwrites bytes 4112 to 8111. The start of the file, where SQLite keeps its header,
        // stays intact, so it still looks like a database and the damage lies further in.
        io.seekp(4096 + 16);
        io << std::string(4000, '\x55');
    };
    // The unary plus turns both lambdas into the same function pointer type; as closures they have
    // different types and could not share one list.
    for (auto damage : {+truncate_half, +scribble}) {
        fs::copy_file(good, file, fs::copy_options::overwrite_existing);
        damage(file);
        host_dataset *ds = open("TLIB.FLOW", 0);
        // Damage may be noticed by the open or by a later read, so the code is taken from
        // whichever comes first.
        int32_t rc = ds ? HOST_OK : duv::storage_error_code();
        if (ds) {
            host_ds_row *row = host_ds_row_new(ds);
            while ((rc = host_ds_read_row(ds, row)) == HOST_OK) {
            }
            host_ds_row_free(row);
            host_ds_close(ds, 0);
        }
        // HOST_E_NOITEM is not accepted: it would mean that the damaged file was read to a normal
        // end.
        EXPECT_TRUE(rc == HOST_E_FORMAT || rc == HOST_E_IO) << rc << ": " << duv::storage_error();
    }
}

TEST_F(DatasetTest, ColumnDefinitionsAreChecked)
{
    host_dataset *ds = open("TLIB.FLOW", 1);
    ASSERT_NE(ds, nullptr);
    struct Case {
        std::string name;
        char type;
        int32_t length;
        int32_t code;
    };
    // The cases run in order against one open data set, so the second name clashes with the first.
    // They also mark the limits: 32 characters for a name, 1 to 32767 for a text length, while a
    // numeric column accepts a length of 0.
    const Case cases[] = {
        {"_ID_", 'N', 0, HOST_OK},
        {"_id_", 'N', 8, HOST_E_BADNAME},  // defined already, whatever the case
        {"a b", 'N', 8, HOST_E_BADNAME},
        {"X\"Y", 'N', 8, HOST_E_BADNAME},
        {"1X", 'N', 8, HOST_E_BADNAME},
        {"", 'N', 8, HOST_E_BADNAME},
        {std::string(33, 'C'), 'N', 8, HOST_E_BADNAME},
        {std::string(32, 'C'), '$', 32767, HOST_OK},
        {"T", 'C', 8, HOST_E_RANGE},
        {"T", '$', 0, HOST_E_RANGE},
        {"T", '$', 32768, HOST_E_RANGE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(host_ds_define(ds, c.name.data(), static_cast<int32_t>(c.name.size()), c.type, c.length), c.code)
            << c.name << " " << c.type << c.length;
    host_ds_row *row = host_ds_row_new(ds);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(host_ds_define(ds, "LATE", HOST_NAME_NUL, 'N', 8), HOST_E_RANGE) << "columns are fixed by now";
    host_ds_row_free(row);
    // Committing without rows is allowed once columns exist, and gives an empty table.
    EXPECT_EQ(host_ds_close(ds, 1), HOST_OK);
    // The two accepted definitions, _ID_ and the name of 32 characters, are what reaches the
    // table; refused ones leave no trace.
    EXPECT_EQ(query(library / "flow.sqlite", "SELECT count(*) FROM pragma_table_info('FLOW')"),
              (std::vector<std::vector<std::string>>{{"2"}}));
}

TEST_F(DatasetTest, HandlesPositionsAndValuesAreChecked)
{
    ASSERT_EQ(write_rows("TLIB.FLOW", kFirst), HOST_OK);
    host_dataset *in = open("TLIB.FLOW", 0);
    host_dataset *out = open("TLIB.COPY", 1);
    ASSERT_TRUE(in && out);
    // Different from the input's layout on purpose: a single text column of width 4, used for the
    // length checks and for the foreign buffer.
    host_ds_define(out, "_LABEL_", HOST_NAME_NUL, '$', 4);
    host_ds_row *in_row = host_ds_row_new(in);
    host_ds_row *out_row = host_ds_row_new(out);
    double number = 42;
    char text[8];
    int32_t length = 0;

    EXPECT_EQ(host_ds_read_row(out, out_row), HOST_E_RANGE) << "output data sets are not read";
    EXPECT_EQ(host_ds_write_row(in, in_row), HOST_E_RANGE) << "input data sets are not written";
    // A row buffer belongs to the data set it was made for, even though both handles are valid.
    EXPECT_EQ(host_ds_read_row(in, out_row), HOST_E_RANGE) << "a buffer of another data set";
    EXPECT_EQ(host_ds_get_num(in_row, 2, &number), HOST_E_TYPE);
    EXPECT_EQ(host_ds_get_char(in_row, 1, text, sizeof text, &length), HOST_E_TYPE);
    // Positions run from 1 to 4 here, so 0 and 5 are the nearest values outside.
    EXPECT_EQ(host_ds_get_num(in_row, 0, &number), HOST_E_RANGE);
    EXPECT_EQ(host_ds_get_num(in_row, 5, &number), HOST_E_RANGE);
    EXPECT_EQ(host_ds_get_num(in_row, 1, nullptr), HOST_E_RANGE);
    EXPECT_EQ(host_ds_get_num(nullptr, 1, &number), HOST_E_RANGE);
    EXPECT_EQ(number, 42) << "failed readers leave their output alone";
    EXPECT_EQ(host_ds_put_char(out_row, 1, "ABCDE", 5), HOST_E_RANGE) << "longer than the column";
    // Nine characters are given, but four remain once the trailing blanks are dropped, which just
    // fits.
    EXPECT_EQ(host_ds_put_char(out_row, 1, "ABCD     ", 9), HOST_OK) << "trailing blanks do not count";
    EXPECT_EQ(host_ds_put_char(out_row, 1, nullptr, 3), HOST_E_RANGE);

    // A new buffer holds missing values before the first row is read.
    ASSERT_EQ(host_ds_get_num(in_row, 1, &number), HOST_OK);
    EXPECT_EQ(bits(number), HOST_MISSING_BITS);
    ASSERT_EQ(host_ds_read_row(in, in_row), HOST_OK);
    ASSERT_EQ(host_ds_read_row(in, in_row), HOST_OK);
    // kFirst has two rows, so the third read reports the end. It leaves the buffer alone, which is
    // why the last row can still be fetched after the close.
    EXPECT_EQ(host_ds_read_row(in, in_row), HOST_E_NOITEM);

    // A buffer outlives its data set; the data set's handle does not.
    EXPECT_EQ(host_ds_close(in, 0), HOST_OK);
    // A closed handle is recognised and refused, so closing twice gives an error code; row buffers
    // behave the same way when freed twice.
    EXPECT_EQ(host_ds_close(in, 0), HOST_E_RANGE);
    EXPECT_EQ(host_ds_read_row(in, in_row), HOST_E_RANGE);
    ASSERT_EQ(host_ds_get_num(in_row, 1, &number), HOST_OK);
    // The type of the second row in kFirst, still held by the buffer although its data set is
    // closed.
    EXPECT_EQ(number, 2);
    EXPECT_EQ(host_ds_row_free(in_row), HOST_OK);
    EXPECT_EQ(host_ds_row_free(in_row), HOST_E_RANGE);
    host_ds_row_free(out_row);
    EXPECT_EQ(host_ds_close(out, 0), HOST_OK);
}

// ---- tables made by others ---------------------------------------------------------------

TEST_F(DatasetTest, TablesMadeByOthersAreReadByTheirDeclaredTypes)
{
    // Column types are mixed on purpose: a text without a width, one with a width, a column with
    // no type at all, a name the host cannot use and a BLOB. The untyped score lets SQLite keep
    // '2.25' as text beside the number 1.5.
    query(library / "made.sqlite",
          "CREATE TABLE Made (id INTEGER, name TEXT, note VARCHAR(10), score, \"bad name\" REAL, tag BLOB);"
          "INSERT INTO Made VALUES (3, 'longest name', 'n', 1.5, 1, NULL);"
          "INSERT INTO Made VALUES (4, 'caf\xC3\xA9 \xE2\x82\xAC', NULL, '2.25', 2, 'x')");
    host_dataset *ds = open("TLIB.MADE", 0);
    ASSERT_NE(ds, nullptr) << duv::storage_error();
    struct Expected {
        const char *name;
        char type;
        int32_t length;
    };
    // A declared width is taken as it is, so NOTE has 10. NAME declares none and gets 12, the
    // length of 'longest name', the longest value in it. TAG has 1, from 'x'.
    const Expected expected[] = {{"ID", 'N', 8}, {"NAME", '$', 12}, {"NOTE", '$', 10}, {"SCORE", 'N', 8}, {"TAG", '$', 1}};
    int32_t columns = 0;
    int64_t rows = 0;
    ASSERT_EQ(host_ds_describe(ds, &columns, &rows), HOST_OK);
    ASSERT_EQ(columns, 5) << "the column the host cannot name is left out";
    EXPECT_EQ(rows, 2);
    for (int32_t i = 0; i < columns; ++i) {
        char name[32], type = 0;
        int32_t length = 0;
        ASSERT_EQ(host_ds_column(ds, i + 1, name, &type, &length), HOST_OK);
        EXPECT_EQ(std::string(name, 32), padded(expected[i].name, 32));
        EXPECT_EQ(type, expected[i].type) << expected[i].name;
        EXPECT_EQ(length, expected[i].length) << expected[i].name;
    }
    host_ds_row *row = host_ds_row_new(ds);
    ASSERT_EQ(host_ds_read_row(ds, row), HOST_OK);
    // The second row is read into the same buffer, so anything not overwritten would still show
    // the first row's values.
    ASSERT_EQ(host_ds_read_row(ds, row), HOST_OK);
    double id = 0, score = 0;
    char name[12];
    int32_t length = 0;
    EXPECT_EQ(host_ds_get_num(row, 1, &id), HOST_OK);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(host_ds_get_num(row, 4, &score), HOST_OK);
    EXPECT_EQ(score, 2.25) << "a number stored as text";
    EXPECT_EQ(host_ds_get_char(row, 2, name, sizeof name, &length), HOST_OK);
    // The two UTF-8 bytes of the accented letter become the single byte E9, and the euro sign
    // becomes '?'. That leaves 6 characters, filled with 6 blanks to the width of 12.
    EXPECT_EQ(std::string(name, sizeof name), "caf\xE9 ?      ") << "Latin-1, '?' for what it lacks";
    char note[10];
    EXPECT_EQ(host_ds_get_char(row, 3, note, sizeof note, &length), HOST_OK);
    EXPECT_EQ(std::string(note, sizeof note), std::string(10, ' ')) << "NULL after 'n' in the row before";
    host_ds_row_free(row);
    host_ds_close(ds, 0);
}

// ---- files named by path -----------------------------------------------------------------

TEST_F(DatasetTest, AFileNamedByPathIsALibraryOfItsOwn)
{
    std::string name;
    ASSERT_EQ(duv::name_dataset_file((library / "out.sqlite").string(), name), HOST_OK) << duv::storage_error();
    // The part before the dot is a library name chosen by the call, so the test looks just at the
    // member after it.
    EXPECT_EQ(name.substr(name.find('.')), ".OUT") << "a new file: named after itself";
    ASSERT_EQ(write_rows(name, kFirst), HOST_OK) << duv::storage_error();
    EXPECT_TRUE(fs::exists(library / "out.sqlite"));

    query(library / "several.sqlite", "CREATE TABLE a (x REAL); CREATE TABLE b (y REAL)");
    // With two tables and no '#' part the path is ambiguous, so the call refuses and lists the
    // tables.
    EXPECT_EQ(duv::name_dataset_file((library / "several.sqlite").string(), name), HOST_E_BADNAME);
    EXPECT_NE(duv::storage_error().find("several tables (a, b)"), std::string::npos) << duv::storage_error();

    // Members of a single-file library are its tables.
    std::string member;
    // The part after '#' picks the table. FLOW does not exist yet, and naming it is still
    // accepted, so that the write below can create it.
    ASSERT_EQ(duv::name_dataset_file((library / "several.sqlite#FLOW").string(), member), HOST_OK);
    ASSERT_EQ(write_rows(member, kSecond), HOST_OK) << duv::storage_error();
    EXPECT_EQ(types_of(read_rows(member)), types_of(kSecond));
    // Tables a and b are still there beside FLOW, so the write replaced one table and not the
    // file.
    EXPECT_EQ(query(library / "several.sqlite", "SELECT count(*) FROM sqlite_schema WHERE type = 'table'"),
              (std::vector<std::vector<std::string>>{{"3"}}));

    query(library / "single.sqlite", "CREATE TABLE only_one (x REAL)");
    ASSERT_EQ(duv::name_dataset_file((library / "single.sqlite").string(), name), HOST_OK);
    // With one table in the file, its name wins over the file's own, so the member is ONLY_ONE and
    // not SINGLE.
    EXPECT_EQ(name.substr(name.find('.')), ".ONLY_ONE") << "a file's only table";
    EXPECT_EQ(duv::name_dataset_file((library / "several.sqlite#bad-name").string(), name), HOST_E_BADNAME);
    // A file that does not exist yet is accepted, as out.sqlite was, but the directory it would go
    // into must exist.
    EXPECT_EQ(duv::name_dataset_file((library / "no" / "such.sqlite").string(), name), HOST_E_NOTFOUND);
}

}  // namespace
