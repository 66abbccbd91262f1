#pragma once

#include <QObject>
#include <QUrl>
#include <QString>
#include <memory>

#include "data/AccountCenter.h"

namespace skelvane {

// The model of the account page. The password typed on the page goes to the
// login and, after a successful one, to the credential store; the stored
// password is never handed to QML (the property reads only what was typed).
class AccountSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString login READ login WRITE setLogin NOTIFY loginChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
  Q_PROPERTY(bool isLogged READ isLogged NOTIFY isLoggedChanged)
 public:
  explicit AccountSettings(QObject* parent = nullptr);
  AccountSettings(std::shared_ptr<IDataServiceSession> session, std::shared_ptr<IAppSettings> settings,
                  QObject* parent = nullptr);

  QString login() const { return login_; }
  void setLogin(const QString& value) { login_ = value; }
  QString password() const { return password_; }
  void setPassword(const QString& value) { password_ = value; }
  bool isLogged() const { return isLogged_; }

  Q_INVOKABLE void loginClicked();
  Q_INVOKABLE void logoutClicked();
  Q_INVOKABLE void registerClicked();
  Q_INVOKABLE void restorePasswordClicked();

  // The account page on the maker's web host ("accountWebHost" of the
  // configuration); empty when no host is configured.
  static QUrl accountPageUrl(const QString& path);

 Q_SIGNALS:
  void loginChanged();
  void passwordChanged();
  void isLoggedChanged();
  void loginFailed(const QString& errorText);

 public Q_SLOTS:
  void onLoginSucceeded();
  void onLoginFailed(skelvane::LoginError::Enum code, const QString& description);

 private:
  std::shared_ptr<IDataServiceSession> session_;
  std::shared_ptr<IAppSettings> settings_;
  QString login_;
  QString password_;
  bool isLogged_ = false;
  PendingLogin pending_ = PendingLogin::None;
};

}  // namespace skelvane
