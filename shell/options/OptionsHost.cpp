/*
 * Keeps one OptionsHost for the whole process, built on first use.
 */
#include "shell/options/OptionsHost.h"

OptionsHost &OptionsHost::instance()
{
    static OptionsHost host;
    return host;
}
