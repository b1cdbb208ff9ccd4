#pragma once
// Errors of the bridge bindings. PalvoError and ApiFailureError are the typed
// errors of the native calls (action 1); the others are faults of the bridge
// itself. All derive from BridgeError, so callers can catch the whole family.

#include <QString>

#include <stdexcept>
#include <string>

#include "palvo/app/bridge/generated_records.h"

namespace palvo::app {

class BridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The error of every failing native call except the API request.
class PalvoError : public BridgeError {
 public:
  enum class Kind : qint32 {
    Offline = 0,
    Unauthenticated = 1,
    Forbidden = 2,
    Validation = 3,
    Server = 4,
    Transient = 5,
    Internal = 6,
  };

  static PalvoError offline(QString detail) { return PalvoError(Kind::Offline, {}, std::move(detail), 0); }
  static PalvoError unauthenticated(QString detail) {
    return PalvoError(Kind::Unauthenticated, {}, std::move(detail), 0);
  }
  static PalvoError forbidden(QString resource, QString action) {
    return PalvoError(Kind::Forbidden, std::move(resource), std::move(action), 0);
  }
  static PalvoError validation(QString field, QString detail) {
    return PalvoError(Kind::Validation, std::move(field), std::move(detail), 0);
  }
  static PalvoError server(quint16 status, QString code, QString detail) {
    return PalvoError(Kind::Server, std::move(code), std::move(detail), status);
  }
  static PalvoError transient(QString detail) { return PalvoError(Kind::Transient, {}, std::move(detail), 0); }
  static PalvoError internal(QString detail) { return PalvoError(Kind::Internal, {}, std::move(detail), 0); }

  Kind kind() const { return kind_; }
  // detail: offline, unauthenticated, validation, server, transient, internal
  QString detail() const { return kind_ == Kind::Forbidden ? QString() : second_; }
  QString resource() const { return kind_ == Kind::Forbidden ? first_ : QString(); }
  QString action() const { return kind_ == Kind::Forbidden ? second_ : QString(); }
  QString field() const { return kind_ == Kind::Validation ? first_ : QString(); }
  QString code() const { return kind_ == Kind::Server ? first_ : QString(); }
  quint16 status() const { return status_; }

  // "PalvoError.server(status: 503, code: X, detail: y)" and so on.
  QString toString() const;

  friend bool operator==(const PalvoError& a, const PalvoError& b) {
    return a.kind_ == b.kind_ && a.first_ == b.first_ && a.second_ == b.second_ && a.status_ == b.status_;
  }

 private:
  PalvoError(Kind kind, QString first, QString second, quint16 status);
  Kind kind_;
  QString first_;   // resource, field or code
  QString second_;  // detail or action
  quint16 status_;
};

// The API request's typed error, carrying the ApiFailure record.
class ApiFailureError : public BridgeError {
 public:
  explicit ApiFailureError(ApiFailure f);
  ApiFailure failure;
};

// A fault caught inside a native operation (action 3), or an application-side
// failure while encoding a call.
class BridgePanic : public BridgeError {
 public:
  explicit BridgePanic(const QString& message) : BridgeError(message.toStdString()), message_(message) {}
  QString message() const { return message_; }

 private:
  QString message_;
};

// Bindings used before initialisation, or initialised twice, or a surface
// whose content hash differs.
class BridgeStateError : public BridgeError {
 public:
  explicit BridgeStateError(const QString& m) : BridgeError(m.toStdString()) {}
};

// An export that cannot be resolved, or a result length that makes no sense.
class BridgeArgumentError : public BridgeError {
 public:
  explicit BridgeArgumentError(const QString& m) : BridgeError(m.toStdString()) {}
};

// Bytes that do not decode (bad UTF-8, a tag out of range, bytes missing or
// left over), an action byte outside 0..3, an error without a decoder.
class BridgeDecodeError : public BridgeError {
 public:
  explicit BridgeDecodeError(const QString& m) : BridgeError(m.toStdString()) {}
};

}  // namespace palvo::app
