#pragma once

#include "core/json_document.h"

#include <QString>
#include <QTest>

// QCOMPARE cannot print JSON values; their compact text can.
#define QCOMPARE_JSON(actual, expected)                                                                      \
    QCOMPARE(QString::fromStdString(quorvia::Json(actual).dump()),                                           \
             QString::fromStdString(quorvia::Json(expected).dump()))
