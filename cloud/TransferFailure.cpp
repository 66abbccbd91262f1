/*
 * Turns a gSOAP error code and the state left in the context into a sentence for the user. Errors
 * of the connection itself are told apart first, by the system error number and by how far the
 * attachments got; HTTP, SOAP fault and DIME errors follow, with a general text as the last
 * resort. The hookFailure field is not read here, although a refusal by a hook also ends as
 * SOAP_EOF.
 */
#include "cloud/TransferFailure.h"

#include <cerrno>
#include <cstring>

namespace zarvo {

namespace {

constexpr const char* kUnknownError = "Unknown error";
// Begins with a space because it is appended directly after a full stop.
constexpr const char* kTryAgain = " Check the connection and try again.";
constexpr const char* kTryLater = " Try again later.";

std::string withCause(const std::string& cause) { return std::string(kUnknownError) + ": " + cause; }

// The attachment that stopped part way, if the connection ended inside one.
const DownloadAttachment* unfinishedAttachment(const SoapHandle& context) {
  // An empty attachment has 0 received of 0 and so never counts as unfinished.
  for (const auto& attachment : context.attachments)
    if (attachment && attachment->received < attachment->size) return attachment.get();
  return nullptr;
}

std::string systemText(int number) {
  char buffer[256] = {};
  // This relies on the GNU strerror_r, whose returned pointer need not point into the buffer.
  return strerror_r(number, buffer, sizeof buffer);
}

std::string connectionFailure(const SoapHandle& context) {
  // Tested before the attachments, so a stall part way through one is reported as silence, not as
  // a cut connection.
  if (context.errnum == ETIMEDOUT)
    return withCause("the forecast-data service sent nothing for " + std::to_string(context.recv_timeout) +
                     " seconds." + kTryLater);
  if (const DownloadAttachment* attachment = unfinishedAttachment(context))
    return withCause("the connection was cut after " + std::to_string(attachment->received) + " of the " +
                     std::to_string(attachment->size) + " bytes of the forecast." + kTryAgain);
  // Limited to SOAP_TCP_ERROR because failTransfer() copies whatever errno holds along with
  // SOAP_EOF, which may have nothing to do with the connection.
  if (context.errnum != 0 && context.errnum != ECONNRESET && context.error == SOAP_TCP_ERROR)
    return withCause("the forecast-data service cannot be reached (" + systemText(context.errnum) + ")." +
                     kTryAgain);
  if (context.error == SOAP_TCP_ERROR)
    return withCause("the forecast-data service cannot be reached." + std::string(kTryAgain));
  return withCause("the forecast-data service closed the connection without an answer." + std::string(kTryLater));
}

}  // namespace

std::string DescribeTransferFailure(const SoapHandle& context, int error) {
  if (error == SOAP_EOF || error == SOAP_TCP_ERROR || error == SOAP_SSL_ERROR) return connectionFailure(context);
  if (soap_http_error_check(error))
    return withCause("the forecast-data service answered with HTTP status " + std::to_string(error) + "." +
                     kTryLater);
  if (soap_soap_error_check(error)) {
    // The cast is needed because gSOAP takes a non-const context. A missing or empty fault text
    // falls through to the general message below.
    const char* fault = soap_fault_string(const_cast<SoapHandle*>(&context));
    if (fault && *fault) return withCause(std::string("the forecast-data service refused the request: ") + fault);
  }
  if (soap_dime_error_check(error))
    return withCause("the forecast arrived damaged (its attachment does not match its declared size)." +
                     std::string(kTryAgain));
  return withCause("the answer of the forecast-data service cannot be read (gSOAP error " + std::to_string(error) +
                   ")." + kTryLater);
}

}  // namespace zarvo
