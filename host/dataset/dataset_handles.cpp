// dataset_handles.cpp: the open data sets and row buffers handed out.
#include "dataset/dataset.h"

namespace duv {

host_dataset *DatasetHandles::add(std::unique_ptr<host_dataset> ds)
{
    // Inserted before release(): if the insert throws, the unique_ptr still frees the data set.
    datasets_.insert(ds.get());
    return ds.release();
}

host_ds_row *DatasetHandles::add(std::unique_ptr<host_ds_row> row)
{
    rows_.insert(row.get());
    try {
        if (row->owner) row->owner->buffers.insert(row.get());
    } catch (...) {
        // The unique_ptr frees the row as the exception leaves, so its address must not stay in
        // the live set.
        rows_.erase(row.get());
        throw;
    }
    return row.release();
}

void DatasetHandles::remove(host_dataset *ds)
{
    // The erase doubles as the check: a pointer not in the set is never dereferenced.
    if (!datasets_.erase(ds)) return;
    for (host_ds_row *row : ds->buffers) row->owner = nullptr;
    delete ds;
}

void DatasetHandles::remove(host_ds_row *row)
{
    if (!rows_.erase(row)) return;
    if (row->owner) row->owner->buffers.erase(row);
    delete row;
}

void DatasetHandles::reset()
{
    // Data sets go before rows, because detaching writes to rows that must still exist.
    for (host_dataset *ds : datasets_) {
        finish(*ds, false);
        for (host_ds_row *row : ds->buffers) row->owner = nullptr;
        delete ds;
    }
    datasets_.clear();
    rows_.for_each([](const void *row) { delete static_cast<host_ds_row *>(const_cast<void *>(row)); });
    rows_.clear();
}

DatasetHandles &dataset_handles()
{
    static DatasetHandles handles;
    return handles;
}

}  // namespace duv
