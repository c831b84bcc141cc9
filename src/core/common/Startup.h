#ifndef STARTUP_H
#define STARTUP_H

class IPluginContainer;

class Startup {
public:
    // The host's plug-in container; null when the host has none. Any thread.
    static IPluginContainer* GetPluginContainer();
};

#endif // STARTUP_H
