// storage_reset.h: puts every catalog and data-set store back as at process start.
#pragma once

namespace duv {

// Discards open data sets (their uncommitted rows are lost) and row buffers,
// closes open catalogs, forgets every library (removing WORK's temporary
// folder), restores the real file system calls and clears the last error.
void reset_storage();

}  // namespace duv
