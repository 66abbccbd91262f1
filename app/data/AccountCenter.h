#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "base/IAppSettings.h"
#include "base/IDataServiceSession.h"

namespace skelvane {

// Which login an account object started and has not yet seen answered.
enum class PendingLogin { None = 0, User = 1, Default = 2 };

// The account controller: logs in at start-up with the stored account or the
// configured default one, and keeps a successful user login in the settings.
// A log-in of its own that fails is told once and tried again every
// kRetrySeconds, and at once when refreshAccount is called, until one succeeds.
class AccountCenter : public QObject {
  Q_OBJECT
 public:
  explicit AccountCenter(QObject* parent = nullptr);
  AccountCenter(std::shared_ptr<IDataServiceSession> session, std::shared_ptr<IAppSettings> settings,
                QObject* parent = nullptr);

  Q_INVOKABLE void login(const QString& login, const QString& password);
  Q_INVOKABLE void logout();
  Q_INVOKABLE void refreshAccount();

  static constexpr int kRetrySeconds = 30;
  // The wait before a failed log-in is tried again, kRetrySeconds unless a
  // test build shortens it.
  void setRetrySeconds(int seconds);

 Q_SIGNALS:
  void accountUpdated();
  void loginSucceeded();
  void loginFailed(const QString& errorMessage);
  // A log-in of this controller failed: there is no forecast catalogue until
  // a retry succeeds. The text is for the user.
  void catalogueUnavailable(const QString& message);

 public Q_SLOTS:
  void onLoginSucceeded();
  void onLoginFailed(skelvane::LoginError::Enum code, const QString& description);
  void onAccountUpdated();

 private:
  std::shared_ptr<IDataServiceSession> session_;
  std::shared_ptr<IAppSettings> settings_;
  QString login_;
  QString password_;
  PendingLogin pending_ = PendingLogin::None;
  // The failure of the last own log-in has been told; a retry that fails
  // again is not.
  bool failureTold_ = false;
  QTimer retryTimer_;
};

}  // namespace skelvane
