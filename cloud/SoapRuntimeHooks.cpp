// The shared gSOAP runtime (libgsoapssl++.so) calls the serialiser hooks and
// reads the namespace table by their global names, while our generated code
// lives in namespace zarvo. These global entry points forward to it. They are
// compiled into zarvoCloudSoap alone, the one home of the generated code, so
// that every context in the process is served by the same serialisers.
#include "zarvoH.h"

#define ZARVO_SOAP_HOOK __attribute__((visibility("default")))


extern "C" {

ZARVO_SOAP_HOOK void* soap_getelement(struct soap* soap, const char* tag, int* type) {
  return zarvo::soap_getelement(soap, tag, type);
}
ZARVO_SOAP_HOOK int soap_putelement(struct soap* soap, const void* ptr, const char* tag, int id,
                                    int type) {
  return zarvo::soap_putelement(soap, ptr, tag, id, type);
}
ZARVO_SOAP_HOOK void soap_markelement(struct soap* soap, const void* ptr, int type) {
  zarvo::soap_markelement(soap, ptr, type);
}
ZARVO_SOAP_HOOK void* soap_dupelement(struct soap* soap, const void* ptr, int type) {
  return zarvo::soap_dupelement(soap, ptr, type);
}
ZARVO_SOAP_HOOK void soap_delelement(const void* ptr, int type) { zarvo::soap_delelement(ptr, type); }

}  // extern "C"

#undef SOAP_NMAC
#define SOAP_NMAC ZARVO_SOAP_HOOK
#include "zarvoCloud.nsmap"
