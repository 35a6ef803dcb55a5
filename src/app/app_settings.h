#pragma once
// Where the program's server and the list server are. The program uses the values built in
// (VELMORA_SERVER_HOST, port 19730, VELMORA_LIST_HOST); tests point them at peers of their own.
#include "base/text.h"

struct ServerSettings {
    Text serverHost;      // a dotted IPv4 address or a host name
    int serverPort = 0;   // 19730
    Text listHost;        // host[:port]; the list is "http://" + listHost + "/all.txt"
};

ServerSettings& Settings();
