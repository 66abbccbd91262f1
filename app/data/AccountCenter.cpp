#include "data/AccountCenter.h"

#include "shell/AppConfig.h"
#include "shell/ServiceRegistry.h"

namespace skelvane {

AccountCenter::AccountCenter(QObject* parent)
    : AccountCenter(ServiceRegistry::instance().dataServiceSession(), ServiceRegistry::instance().appSettings(),
                    parent) {}

AccountCenter::AccountCenter(std::shared_ptr<IDataServiceSession> session, std::shared_ptr<IAppSettings> settings,
                             QObject* parent)
    : QObject(parent), session_(std::move(session)), settings_(std::move(settings)) {
  if (!session_) return;
  connect(session_.get(), &IDataServiceSession::loginSucceeded, this, &AccountCenter::onLoginSucceeded);
  connect(session_.get(), &IDataServiceSession::loginFailed, this, &AccountCenter::onLoginFailed);
  connect(session_.get(), &IDataServiceSession::accountUpdated, this, &AccountCenter::onAccountUpdated);
}

void AccountCenter::login(const QString& login, const QString& password) {
  login_ = login;
  password_ = password;
  pending_ = PendingLogin::User;
  if (session_) session_->login(login, password);
}

void AccountCenter::logout() {
  pending_ = PendingLogin::Default;
  if (session_) session_->login(AppConfig::defaultAccountLogin(), AppConfig::defaultAccountPassword());
}

void AccountCenter::refreshAccount() {
  if (!session_ || !settings_) return;
  if (settings_->isLoggedIn())
    login(settings_->login(), settings_->password());
  else
    logout();
}

void AccountCenter::onLoginSucceeded() {
  if (pending_ != PendingLogin::None && settings_) {
    settings_->setLoggedIn(pending_ == PendingLogin::User);
    if (pending_ == PendingLogin::User) {
      settings_->setLogin(login_);
      settings_->setPassword(password_);
    }
  }
  pending_ = PendingLogin::None;
  Q_EMIT loginSucceeded();
}

void AccountCenter::onLoginFailed(LoginError::Enum, const QString&) {
  pending_ = PendingLogin::None;
  Q_EMIT loginFailed(QStringLiteral("Incorrect credentials"));
}

void AccountCenter::onAccountUpdated() { Q_EMIT accountUpdated(); }

}  // namespace skelvane
