#ifndef ZARVO_CLOUD_TRANSFER_FAILURE_H
#define ZARVO_CLOUD_TRANSFER_FAILURE_H

#include <string>

#include "cloud/SoapEnvironment.h"

namespace zarvo {

// The text of an exchange with a service that failed in transport: "Unknown
// error" followed by what went wrong as far as the connection tells (no
// answer, the connection cut part way through an attachment, nothing sent for
// the receive time-out, an HTTP or SOAP error) and what the user can do.
std::string DescribeTransferFailure(const SoapHandle& context, int error);

}  // namespace zarvo

#endif
