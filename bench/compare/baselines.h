// baselines.h: the bare-library work trelvex's storage is compared with: the same JSON parsed
// with simdjson and written with RapidJSON (the libraries the host uses), the same rows
// inserted into and read from SQLite with nothing else around them.
#pragma once

#include "measure.h"

#include <simdjson.h>

#include <string>
#include <vector>

namespace compare {

class BareJson {
public:
    // Reads the file and parses it into simdjson's DOM, then visits every value once.
    Outcome parse(const std::string &path);
    // Keeps a parsed copy of the file for serialise().
    Outcome keep_source(const std::string &path);
    // The kept document written with RapidJSON's PrettyWriter (two-space indent, numbers
    // as the host writes them) into a file replaced as the host replaces entries:
    // temporary file, fsync, rename, fsync of the folder.
    Outcome serialise(const std::string &path);

    size_t values_seen() const { return values_; }
    double checksum() const { return checksum_; }

private:
    simdjson::dom::parser parser_;
    simdjson::dom::parser source_parser_;
    simdjson::dom::element source_;
    size_t values_ = 0;
    double checksum_ = 0;            // numbers and lengths summed: what the visit read
};

class BareSqlite {
public:
    // The table's declared columns and its rows, kept in memory for insert().
    Outcome keep_rows(const std::string &file, const std::string &table);
    // Every row of the table read with one prepared SELECT, every value taken.
    Outcome read(const std::string &file, const std::string &table);
    // A new file holding the kept rows in a table of the same columns: one
    // transaction, one prepared INSERT, values bound as parameters.
    Outcome insert(const std::string &file, const std::string &table);

    size_t rows() const { return rows_.size(); }

private:
    struct Value {
        int type = 0;                // SQLITE_NULL, SQLITE_FLOAT or SQLITE_TEXT
        double number = 0;
        std::string text;
    };
    struct Column {
        std::string name, declared;
    };
    std::vector<Column> columns_;
    std::vector<std::vector<Value>> rows_;
};

// A file replaced as the host replaces catalog entries.
Outcome write_atomically(const std::string &path, const char *bytes, size_t size);

}  // namespace compare
