/*
 * Turns a status into fixed English text. The strings are literals, so the caller frees nothing,
 * and a number outside the enumeration passes the switch and still gets a text, not a null
 * pointer.
 */
#include "platform/dcl/status.h"

namespace dcl {

const char *statusText(Status status)
{
    switch (status) {
    case Status::Ok: return "No error";
    case Status::InvalidDictionarySize: return "Invalid dictionary size";
    case Status::InvalidMode: return "Invalid literal mode";
    case Status::BadData: return "Corrupt compressed data";
    case Status::Truncated: return "Compressed data ends too early";
    case Status::ReadFailed: return "The source could not be read";
    case Status::WriteFailed: return "The destination could not be written";
    case Status::OpenFailed: return "The source file could not be opened";
    case Status::CreateFailed: return "The destination file could not be created";
    }
    return "Unknown error";
}

} // namespace dcl
