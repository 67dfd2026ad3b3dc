#pragma once

#include "core/help/HelpTopics.h"

#include <functional>

class QWidget;

// Every help icon and button opens its topic through here: a new help window owned by
// `opener`, shown modally and freed when it closes. The help window registers how it is
// opened (setWindow), so the windows that offer help need not know it. A test records the
// requests instead.
namespace help_seam {

void open(QWidget* opener, help::Topic topic);

using Opener = std::function<void(QWidget* opener, help::Topic topic)>;
void setWindow(Opener opener);

// An empty function goes back to the help window.
using Responder = std::function<void(QWidget* opener, help::Topic topic)>;
void setForTesting(Responder responder);

} // namespace help_seam
