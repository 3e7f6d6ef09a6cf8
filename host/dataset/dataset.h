// dataset.h: open data sets (a table of a SQLite file) and their row buffers.
//
// Index
//   1. Columns and values
//   2. host_dataset and host_ds_row
//   3. Opening, reading, writing, closing
//   4. The live handles
#pragma once

#include "core/pointer_set.h"

#include "dataset/sqlite_db.h"
#include "host_types.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace duv {

// ---- 1. Columns and values ------------------------------------------------------

inline constexpr int32_t kNumericLength = 8;
inline constexpr int32_t kMaxCharLength = 32767;

struct DsColumn {
    std::string name;     // upper case, as reported
    std::string sql_name; // as stored in the table (quoted into SQL)
    char type = 'N';      // 'N' numeric, '$' character
    int32_t length = kNumericLength;  // '$': the declared length
};
using DsColumns = std::vector<DsColumn>;

// One column's value in a row buffer: only the field of the column's type counts.
struct DsValue {
    double number = 0;    // 'N': the host missing value for NULL
    std::string text;     // '$': Latin-1 bytes, no trailing blanks
};

}  // namespace duv

// ---- 2. host_dataset and host_ds_row --------------------------------------------

// An open data set (the record behind the C header's opaque host_dataset).
struct host_dataset {
    enum class Mode { input, output };

    std::string library;              // upper case
    std::string member;               // upper case
    std::filesystem::path file;       // the SQLite file
    Mode mode = Mode::input;
    duv::sql::Connection db;
    std::string table;                // the table's name as stored
    std::shared_ptr<duv::DsColumns> columns = std::make_shared<duv::DsColumns>();
    bool columns_fixed = false;       // output: set by the first row buffer
    int64_t rows = 0;                 // input: rows stored; output: rows written
    duv::sql::Statement select;       // input: every column, in writing order
    duv::sql::Statement insert;       // output: prepared with the table
    bool table_made = false;          // output: the table exists in the transaction
    bool created_file = false;        // output: the file did not exist before
    std::string failure;              // output: why a write failed; the rows are then void
    bool finished = false;            // committed, rolled back or closed: nothing more to do
    std::unordered_set<host_ds_row *> buffers;  // row buffers made for it
};

// A row buffer: the values of one row, in column order.
struct host_ds_row {
    host_dataset *owner = nullptr;    // null once its data set is closed
    std::shared_ptr<const duv::DsColumns> columns;
    std::vector<duv::DsValue> values;
};

namespace duv {

// ---- 3. Opening, reading, writing, closing ------------------------------------
// Each returns HOST_OK or a HOST_E_ code with storage_error() saying why, and
// may throw std::bad_alloc.

// The SQLite file of a member of a library (the library's file for a
// single-file library).
int32_t dataset_file(std::string_view library, std::string_view member, std::filesystem::path &out);

int32_t open_for_input(host_dataset &ds);
int32_t open_for_output(host_dataset &ds);

// Output: adds a column (name already valid, upper case).
int32_t define_column(host_dataset &ds, std::string_view name, char type, int32_t length);
int32_t read_next_row(host_dataset &ds, host_ds_row &row);
int32_t write_row(host_dataset &ds, const host_ds_row &row);
// Output: makes the rows permanent (keep) or discards them; input: closes.
// Only the first call does anything.
int32_t finish(host_dataset &ds, bool keep);

// A fresh buffer for a data set's columns: numbers missing, texts blank.
std::unique_ptr<host_ds_row> make_row(host_dataset &ds);

// ---- 4. The live handles ---------------------------------------------------------

// Handles given out and not yet closed or freed; others are refused.
class DatasetHandles {
public:
    host_dataset *add(std::unique_ptr<host_dataset> ds);
    host_ds_row *add(std::unique_ptr<host_ds_row> row);
    bool alive(const host_dataset *ds) const { return ds && datasets_.count(const_cast<host_dataset *>(ds)) != 0; }
    bool alive(const host_ds_row *row) const { return rows_.contains(row); }
    // Frees a data set (after finish); its row buffers stay, detached.
    void remove(host_dataset *ds);
    void remove(host_ds_row *row);
    size_t open_datasets() const { return datasets_.size(); }
    size_t live_rows() const { return rows_.size(); }
    // Discards every open data set (uncommitted rows are lost) and buffer.
    void reset();
    ~DatasetHandles() { reset(); }

private:
    std::unordered_set<host_dataset *> datasets_;
    PointerSet rows_;
};

DatasetHandles &dataset_handles();

}  // namespace duv
