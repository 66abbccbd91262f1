// Wire schema of the forecast-data service (SOAP 1.1, document/literal).
// soapcpp2 turns this header into the serialisers at build time; nothing it
// generates is committed. Child elements are unqualified, operation elements
// and complex types live in the "cloud" namespace.

//gsoap cloud service name: zarvoCloud
//gsoap cloud service style: document
//gsoap cloud service encoding: literal
//gsoap cloud service namespace: http://cloud.skelvane.example/zarvoCloud
//gsoap cloud schema namespace: http://cloud.skelvane.example/zarvoCloud
//gsoap cloud schema elementForm: unqualified
//gsoap cloud schema attributeForm: unqualified

typedef char zarvoInt8;
typedef char zarvoAChar;
typedef short zarvoInt16;
typedef int zarvoInt32;
typedef LONG64 zarvoInt64;
typedef unsigned char zarvoUInt8;
typedef unsigned short zarvoUInt16;
typedef unsigned int zarvoUInt32;
typedef ULONG64 zarvoUInt64;
typedef unsigned int zarvoBool;
typedef float zarvoSFloat;
typedef double zarvoDFloat;
typedef char* zarvoAString;
typedef LONG64 zarvoMeteoId;
typedef LONG64 zarvoTimePoint;
typedef int zarvoMeteoType;
typedef int zarvoMeteoUnit;
typedef int zarvoDataResource;
typedef int zarvoTimeInterval;
typedef int zarvoRequestType;

enum DataResourceAttribute { draNone = 0, draInteractive = 1 };

class cloud__Credentials {
 public:
  zarvoAString key 0;
  zarvoInt32 version 1;
};

class cloud__UserData {
 public:
  zarvoAString login 0;
  zarvoAString password 0;
  zarvoAString userAgent 0;
  zarvoInt64 userTime 1;
  zarvoInt64 salt 1;
};

class cloud__DateTimeList {
 public:
  zarvoInt64* __ptr;
  int __size;
};

class cloud__MaskedRegion {
 public:
  zarvoInt32 top 1;
  zarvoInt32 bottom 1;
  zarvoInt32 left 1;
  zarvoInt32 right 1;
  int __sizeitem 0;
  unsigned char* item 0;
};

class cloud__DataRequest {
 public:
  zarvoDataResource resourceID 1;
  ULONG64 mdacl 1;
  cloud__DateTimeList timePoints 1;
  cloud__MaskedRegion dataRegion 1;
};

class cloud__DIMEData {
 public:
  unsigned char* __ptr;
  int __size;
  char* id;
  char* type;
  char* options;
  struct soap* soap;
};

class cloud__DataResponse {
 public:
  int statusCode 1;
  zarvoAString statusMessage 0;
  cloud__DIMEData cloudData 1;
};

class cloud__MeteoDataList {
 public:
  zarvoMeteoId* __ptr;
  int __size;
};

class cloud__GeoPoint {
 public:
  int lat 1;
  int lon 1;
};

class cloud__GeographicArea {
 public:
  cloud__GeoPoint* __ptr;
  int __size;
};

class cloud__DataResourceInfo {
 public:
  int ID 1;
  int attributes 1;
  cloud__MeteoDataList dataList 1;
  zarvoInt64 lastUpdateTime 1;
  int timeStep 1;
  int timeFrames 1;
  int fromLat 1;
  int fromLon 1;
  int toLat 1;
  int toLon 1;
  int latStep 1;
  int lonStep 1;
  cloud__GeographicArea coverage 1;
  char* description 0;
  ULONG64 dacl 1;
};

class cloud__DataResourceList {
 public:
  cloud__DataResourceInfo* __ptr;
  int __size;
};

class cloud__k3DataResourceInfoResponse {
 public:
  int statusCode 1;
  char* statusMessage 0;
  zarvoInt64 serverTime 1;
  cloud__DataResourceList dataResourceList 1;
};

class cloud__k3RapidDataResponse {
 public:
  int statusCode 1;
  char* statusMessage 0;
  zarvoInt32 dataType 1;
  zarvoInt64 dataTimeStamp 1;
  zarvoInt32 gridReferencePointLat 1;
  zarvoInt32 gridReferencePointLon 1;
  zarvoInt32 gridWidth 1;
  zarvoInt32 gridHeight 1;
  zarvoInt32 gridBytes 1;
  zarvoInt32 gridResolution 1;
  zarvoInt32 gridResolutionUnit 1;
  cloud__DIMEData cloudData 1;
};

//gsoap cloud service method-action: getData ""
int cloud__getData(cloud__Credentials* credentials 0, cloud__DataRequest* parameters 0,
                   zarvoRequestType nRequestOptions, cloud__DataResponse& response);

//gsoap cloud service method-action: getDataResourceInfo ""
int cloud__getDataResourceInfo(cloud__Credentials* credentials 0,
                               cloud__k3DataResourceInfoResponse& response);

//gsoap cloud service method-action: getRapidData ""
int cloud__getRapidData(cloud__UserData* userData 0, zarvoInt32 dataType, zarvoInt64 dataTimeStamp,
                        cloud__MaskedRegion* dataRegion 0, cloud__k3RapidDataResponse& response);
