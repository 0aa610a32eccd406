/*
 * Carries a gateway start failure's message as a std::runtime_error.
 */
#include "transfer/mobile/GatewayError.h"

GatewayError::GatewayError(const QString &message)
    : std::runtime_error(message.toStdString())
{}
