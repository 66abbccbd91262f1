// The SOAP envelope's own parts (header and fault) for the gSOAP runtime.
// soapcpp2 generates their serialisers outside namespace zarvo, where the
// shared runtime looks for them.
