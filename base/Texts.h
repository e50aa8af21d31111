#pragma once

#include <QCoreApplication>

// Code that is no QObject (plain functions, value classes, helpers of a dialog) translates the texts it
// shows through Texts::tr(), in this one context.
class Texts
{
    Q_DECLARE_TR_FUNCTIONS(Texts)
};
