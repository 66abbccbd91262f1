/*
 * Backs the account page: it checks what was typed, starts the log-in on the session and stores
 * the account once accepted. The session is shared with AccountCenter, so pending_ separates this
 * page's answers from others. It also opens the web pages for registering and for a lost password.
 */
#include "data/AccountSettings.h"

#include <QDesktopServices>
#include <QUrl>

#include "base/AppConfig.h"
#include "base/ServiceRegistry.h"

namespace skelvane {

AccountSettings::AccountSettings(QObject* parent)
    : AccountSettings(ServiceRegistry::instance().dataServiceSession(), ServiceRegistry::instance().appSettings(),
                      parent) {}

AccountSettings::AccountSettings(std::shared_ptr<IDataServiceSession> session, std::shared_ptr<IAppSettings> settings,
                                 QObject* parent)
    : QObject(parent), session_(std::move(session)), settings_(std::move(settings)) {
  // The password is not loaded, so it has to be typed again for a new log-in.
  if (settings_) {
    isLogged_ = settings_->isLoggedIn();
    login_ = settings_->login();
    // The store gives no text back for the configured default account.
    if (isLogged_ && login_.isEmpty()) login_ = AppConfig::defaultAccountLogin();
  }
  if (!session_) return;
  connect(session_.get(), &IDataServiceSession::loginSucceeded, this, &AccountSettings::onLoginSucceeded);
  connect(session_.get(), &IDataServiceSession::loginFailed, this, &AccountSettings::onLoginFailed);
}

// Empty fields are reported through loginFailed without reaching the session, and a log-in already
// pending is left alone.
void AccountSettings::loginClicked() {
  if (login_.isEmpty()) {
    Q_EMIT loginFailed(QStringLiteral("Login is empty!"));
    return;
  }
  if (password_.isEmpty()) {
    Q_EMIT loginFailed(QStringLiteral("Password is empty!"));
    return;
  }
  pending_ = PendingLogin::User;
  if (session_) session_->login(login_, password_);
}

void AccountSettings::logoutClicked() {
  if (!isLogged_) return;
  // As in AccountCenter, this logs in with the default account; isLogged_ turns false only in
  // onLoginSucceeded.
  pending_ = PendingLogin::Default;
  if (session_) session_->login(AppConfig::defaultAccountLogin(), AppConfig::defaultAccountPassword());
  Q_EMIT isLoggedChanged();
}

QUrl AccountSettings::accountPageUrl(const QString& path) {
  const QString host = AppConfig::value(QStringLiteral("accountWebHost"));
  if (host.isEmpty()) return {};
  // Built from parts, so that a host QUrl does not accept makes the whole URL invalid, which is
  // returned as empty.
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(host);
  url.setPath(path);
  return url.isValid() ? url : QUrl();
}

void AccountSettings::registerClicked() {
  const QUrl url = accountPageUrl(QStringLiteral("/loginsub.asp"));
  // Without a configured host the click does nothing.
  if (!url.isEmpty()) QDesktopServices::openUrl(url);
}

void AccountSettings::restorePasswordClicked() {
  const QUrl url = accountPageUrl(QStringLiteral("/lost_password.asp"));
  if (!url.isEmpty()) QDesktopServices::openUrl(url);
}

void AccountSettings::onLoginSucceeded() {
  // With nothing pending, the log-in came from elsewhere: the flag and the settings stay, and only
  // the signal goes out.
  if (pending_ != PendingLogin::None) {
    isLogged_ = pending_ == PendingLogin::User;
    if (settings_) {
      settings_->setLoggedIn(isLogged_);
      if (isLogged_) {
        settings_->setLogin(login_);
        settings_->setPassword(password_);
      }
    }
  }
  pending_ = PendingLogin::None;
  Q_EMIT isLoggedChanged();
}

// A refused log-in leaves isLogged_ and the stored account as they were. The session's own
// description is passed on, where AccountCenter sends a fixed text.
void AccountSettings::onLoginFailed(LoginError::Enum, const QString& description) {
  pending_ = PendingLogin::None;
  Q_EMIT loginFailed(description);
}

}  // namespace skelvane
