/*
 * Keeps a login and password behind an interface, so that their users depend on neither storage
 * nor creation. The factory hands them out in shared pointers.
 */
#ifndef ZARVO_CLOUD_CREDENTIALS_H
#define ZARVO_CLOUD_CREDENTIALS_H

#include <memory>
#include <string>

namespace zarvo {

class ICredentials {
 public:
  virtual std::string login() const = 0;
  virtual std::string password() const = 0;
  virtual ~ICredentials() = default;
};

class TrivialCredentials : public ICredentials {
 public:
  TrivialCredentials(std::string login, std::string password);
  std::string login() const override { return login_; }
  std::string password() const override { return password_; }

 private:
  // Const, so all holders of the shared pointer read the same pair for the object's whole life.
  const std::string login_;
  const std::string password_;
};

class ICredentialsFactory {
 public:
  virtual ~ICredentialsFactory() = default;
  virtual std::shared_ptr<ICredentials> createCredentials(const std::string& login, const std::string& password) = 0;
};

class CredentialsFactoryImpl : public ICredentialsFactory {
 public:
  std::shared_ptr<ICredentials> createCredentials(const std::string& login, const std::string& password) override;
};

}  // namespace zarvo

#endif
