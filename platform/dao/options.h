#pragma once

// The option and type numbers of the engine's calls, with the values callers
// translated from the original code pass (OpenRecordset type and options,
// Execute options).
namespace dao {

// Recordset types.
constexpr int dbOpenTable = 1;
constexpr int dbOpenDynaset = 2;
constexpr int dbOpenSnapshot = 4;
constexpr int dbOpenForwardOnly = 8;

// Recordset and Execute options (may be added together).
constexpr int dbDenyWrite = 1;
constexpr int dbReadOnly = 4;
constexpr int dbFailOnError = 128;
constexpr int dbForwardOnly = 256;
constexpr int dbSeeChanges = 512;

}  // namespace dao
