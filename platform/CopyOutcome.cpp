/*
 * Builds failed copy outcomes, pairing the error number with the system's text for it.
 */
#include "platform/CopyOutcome.h"

#include <cstring>

namespace platform {

CopyOutcome CopyFailure(CopyResult result, int error) {
    CopyOutcome out;
    out.result = result;
    out.error = error;
    out.description = QString::fromLocal8Bit(std::strerror(error));
    return out;
}

}  // namespace platform
