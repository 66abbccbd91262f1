/*
 * Starts log-ins on the shared session and acts on the answers, which arrive as signals. pending_
 * records which account was asked for, so an answer to a log-in started elsewhere on the same
 * session is passed on but not stored. A success of its own goes to the settings; a failure starts
 * the timer, which leads back to refreshAccount.
 */
#include "data/AccountCenter.h"

#include <QtDebug>

#include "base/AppConfig.h"
#include "base/ServiceRegistry.h"

namespace skelvane {

AccountCenter::AccountCenter(QObject* parent)
    : AccountCenter(ServiceRegistry::instance().dataServiceSession(), ServiceRegistry::instance().appSettings(),
                    parent) {}

AccountCenter::AccountCenter(std::shared_ptr<IDataServiceSession> session, std::shared_ptr<IAppSettings> settings,
                             QObject* parent)
    : QObject(parent), session_(std::move(session)), settings_(std::move(settings)) {
  // Each failure starts the timer afresh, so no further retry fires while a log-in is still
  // unanswered.
  retryTimer_.setSingleShot(true);
  retryTimer_.setInterval(kRetrySeconds * 1000);
  connect(&retryTimer_, &QTimer::timeout, this, &AccountCenter::refreshAccount);
  if (!session_) return;
  connect(session_.get(), &IDataServiceSession::loginSucceeded, this, &AccountCenter::onLoginSucceeded);
  connect(session_.get(), &IDataServiceSession::loginFailed, this, &AccountCenter::onLoginFailed);
  connect(session_.get(), &IDataServiceSession::accountUpdated, this, &AccountCenter::onAccountUpdated);
}

void AccountCenter::setRetrySeconds(int seconds) { retryTimer_.setInterval(seconds * 1000); }

void AccountCenter::login(const QString& login, const QString& password) {
  // The account is held here until the answer comes, since only an accepted one is stored.
  // pending_ is set before the session is called, so an answer given during the call still counts
  // as this object's own.
  login_ = login;
  password_ = password;
  pending_ = PendingLogin::User;
  if (session_) session_->login(login, password);
}

// Logging out means logging in with the default account; the stored flag changes only once that
// succeeds.
void AccountCenter::logout() {
  pending_ = PendingLogin::Default;
  if (session_) session_->login(AppConfig::defaultAccountLogin(), AppConfig::defaultAccountPassword());
}

void AccountCenter::refreshAccount() {
  if (!session_ || !settings_) return;
  // A waiting retry is dropped, as this call takes its place.
  retryTimer_.stop();
  // The store gives no text back for the configured default account: a user
  // whose own account it is logs in with it.
  if (settings_->isLoggedIn() && !settings_->login().isEmpty())
    login(settings_->login(), settings_->password());
  else if (settings_->isLoggedIn())
    login(AppConfig::defaultAccountLogin(), AppConfig::defaultAccountPassword());
  else
    logout();
}

void AccountCenter::onLoginSucceeded() {
  if (pending_ != PendingLogin::None && settings_) {
    // True after a user log-in, false after the default one, which leaves the stored login and
    // password as they are.
    settings_->setLoggedIn(pending_ == PendingLogin::User);
    if (pending_ == PendingLogin::User) {
      settings_->setLogin(login_);
      settings_->setPassword(password_);
    }
  }
  if (pending_ != PendingLogin::None) qInfo() << "Logged in to the forecast-data service";
  pending_ = PendingLogin::None;
  failureTold_ = false;
  retryTimer_.stop();
  Q_EMIT loginSucceeded();
}

void AccountCenter::onLoginFailed(LoginError::Enum, const QString&) {
  // Read before pending_ is cleared, as the rest depends on whose log-in failed.
  const bool own = pending_ != PendingLogin::None;
  pending_ = PendingLogin::None;
  Q_EMIT loginFailed(QStringLiteral("Incorrect credentials"));
  if (!own) return;
  // Started before the check below, so retries go on after the user has been told. The retry uses
  // the stored account, not the one just refused.
  retryTimer_.start();
  if (failureTold_) return;
  failureTold_ = true;
  Q_EMIT catalogueUnavailable(
      tr("Not logged in: the forecast-data service cannot be reached or did not accept the account, so there is no "
         "forecast catalogue and nothing can be downloaded. The program logs in again every %1 seconds and at your "
         "next download; check the connection, or the account in the settings.")
          .arg(retryTimer_.interval() / 1000));
}

void AccountCenter::onAccountUpdated() { Q_EMIT accountUpdated(); }

}  // namespace skelvane
