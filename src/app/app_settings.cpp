/*
 * One shared settings object, built-in values on first use, changed in place.
 */
#include "app/app_settings.h"

ServerSettings& Settings() {
    static ServerSettings settings{VELMORA_SERVER_HOST, 19730, VELMORA_LIST_HOST};
    return settings;
}
