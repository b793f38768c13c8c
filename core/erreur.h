// SPDX-License-Identifier: GPL-3.0-or-later
// The failures that abandon a handler: Erreur, and RefusPort for a port that may not be used.
#pragma once

#include <QString>
#include <exception>

// A failure that abandons the handler in progress. `message` is the exact French text the
// error box shows; `detail` optionally says why (device tried, system answer, remedy).
class Erreur : public std::exception {
public:
    explicit Erreur(QString message, QString detail = {})
        : message_(std::move(message))
        , detail_(std::move(detail))
        , utf8_(message_.toUtf8()) {}

    const QString& message() const noexcept { return message_; }
    const QString& detail() const noexcept { return detail_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QString detail_;
    QByteArray utf8_;
};

// A port that the program may not write or read: no route reaches it, or it went away under a
// pattern. Every such refusal shows the one message below; `detail` says what each route answered
// and how to get the right. The window adds why the kernel lacks the port, by this kind alone.
class RefusPort : public Erreur {
public:
    explicit RefusPort(QString detail = {})
        : Erreur(QStringLiteral("Instruction privilégiée"), std::move(detail)) {}
};
