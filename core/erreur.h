// SPDX-License-Identifier: GPL-3.0-or-later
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
