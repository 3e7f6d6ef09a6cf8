// storage_reset.cpp: resets the libraries, catalogs and data sets together.
#include "dataset/storage_reset.h"

#include "catalog/catalog.h"
#include "catalog/file_calls.h"
#include "catalog/libraries.h"
#include "catalog/storage_error.h"
#include "dataset/dataset.h"

namespace duv {

void reset_storage()
{
    dataset_handles().reset();
    catalog_handles().reset();
    libraries().reset();
    file_calls() = system_file_calls();
    clear_storage_error();
}

}  // namespace duv
