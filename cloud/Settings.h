/*
 * Keeps the folder, user agent, progress callback and encoder that a client works with. The
 * factory holds the defaults and copies them into every settings object it creates, so a changed
 * default affects later objects and leaves existing ones alone. The encoder is built on first use
 * and then shared by all callers of the same settings object.
 */
#ifndef ZARVO_CLOUD_SETTINGS_H
#define ZARVO_CLOUD_SETTINGS_H

#include <memory>
#include <mutex>
#include <string>

#include "cloud/CryptoEncoder.h"
#include "zarvoServiceTypes.h"

namespace zarvo {

class ISettings {
 public:
  virtual ~ISettings() = default;
  virtual void setDownloadFolder(const std::string& folder) = 0;
  virtual void setUserAgent(const std::string& userAgent) = 0;
  virtual void setDataDownloadCallback(DataDownloadCallback callback, void* userData) = 0;
  virtual std::string downloadFolder() const = 0;
  virtual std::string userAgent() const = 0;
  virtual DataDownloadCallback dataDownloadCallback() const = 0;
  virtual void* dataDownloadUserData() const = 0;
  virtual std::shared_ptr<ICryptoEncoder> cryptoEncoder() = 0;
};

class ISettingsFactory {
 public:
  virtual ~ISettingsFactory() = default;
  virtual std::shared_ptr<ISettings> createSettings() = 0;
  virtual void setDefaultDownloadFolder(const std::string& folder) = 0;
  virtual void setDefaultUserAgent(const std::string& userAgent) = 0;
};

// Only the creation of the encoder is synchronised. The strings and the callback are plain fields,
// so change them while no request is using them.
class SettingsImpl : public ISettings {
 public:
  SettingsImpl(std::string folder, std::string userAgent);
  void setDownloadFolder(const std::string& folder) override { folder_ = folder; }
  void setUserAgent(const std::string& userAgent) override { userAgent_ = userAgent; }
  void setDataDownloadCallback(DataDownloadCallback callback, void* userData) override;
  std::string downloadFolder() const override { return folder_; }
  std::string userAgent() const override { return userAgent_; }
  DataDownloadCallback dataDownloadCallback() const override { return callback_; }
  void* dataDownloadUserData() const override { return userData_; }
  std::shared_ptr<ICryptoEncoder> cryptoEncoder() override;

 private:
  std::string folder_;
  std::string userAgent_;
  DataDownloadCallback callback_ = nullptr;
  // Handed back as given and never freed here, so the caller must keep it valid for as long as the
  // callback may use it.
  void* userData_ = nullptr;
  // Goes with encoder_, and makes the class non-copyable.
  std::once_flag encoderOnce_;
  std::shared_ptr<ICryptoEncoder> encoder_;
};

class SettingsFactoryImpl : public ISettingsFactory {
 public:
  std::shared_ptr<ISettings> createSettings() override;
  void setDefaultDownloadFolder(const std::string& folder) override;
  void setDefaultUserAgent(const std::string& userAgent) override;

 private:
  // Guards both default strings, which can be read and set from different threads through the
  // shared factory.
  std::mutex mutex_;
  std::string folder_;
  std::string userAgent_ = "Zarvo User Agent";
};

}  // namespace zarvo

#endif
