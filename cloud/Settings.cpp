/*
 * Implements per-client settings and the factory that fills them from shared defaults.
 */
#include "cloud/Settings.h"

#include <utility>

#include "cloud/ServiceConfig.h"

namespace zarvo {

SettingsImpl::SettingsImpl(std::string folder, std::string userAgent)
    : folder_(std::move(folder)), userAgent_(std::move(userAgent)) {}

void SettingsImpl::setDataDownloadCallback(DataDownloadCallback callback, void* userData) {
  callback_ = callback;
  userData_ = userData;
}

std::shared_ptr<ICryptoEncoder> SettingsImpl::cryptoEncoder() {
  // Reads the key at the first call and keeps the encoder, so later changes to the configuration
  // reach only settings objects that have not built theirs yet.
  std::call_once(encoderOnce_, [this] { encoder_ = std::make_shared<CryptoEncoder>(ServiceConfig::servicePublicKeyPem()); });
  return encoder_;
}

std::shared_ptr<ISettings> SettingsFactoryImpl::createSettings() {
  // Held while both defaults are copied, so a concurrent setter cannot change a string during the
  // copy.
  std::lock_guard<std::mutex> lock(mutex_);
  return std::make_shared<SettingsImpl>(folder_, userAgent_);
}

void SettingsFactoryImpl::setDefaultDownloadFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  folder_ = folder;
}

void SettingsFactoryImpl::setDefaultUserAgent(const std::string& userAgent) {
  std::lock_guard<std::mutex> lock(mutex_);
  userAgent_ = userAgent;
}

}  // namespace zarvo
