/*
 * Builds the shared object that keeps a copy of a login and password, without checking either
 * text; empty ones are accepted as well.
 */
#include "cloud/Credentials.h"

#include <utility>

namespace zarvo {

TrivialCredentials::TrivialCredentials(std::string login, std::string password)
    : login_(std::move(login)), password_(std::move(password)) {}

std::shared_ptr<ICredentials> CredentialsFactoryImpl::createCredentials(const std::string& login,
                                                                       const std::string& password) {
  return std::make_shared<TrivialCredentials>(login, password);
}

}  // namespace zarvo
