// SPDX-License-Identifier: MIT
// An icon resource as a Qt icon.
#pragma once

#include "platform/dialogs/resources.h"

#include <QIcon>

QIcon qtIcon(const IconResource& icon);
