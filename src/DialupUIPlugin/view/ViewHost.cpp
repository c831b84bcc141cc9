#include "ViewHost.h"

namespace {
IConnectionViewHost* g_pHost = nullptr;
} // namespace

void ViewHost::install(IConnectionViewHost* host)
{
    g_pHost = host;
}

IDialupViewController* ViewHost::controller()
{
    return nullptr == g_pHost ? nullptr : g_pHost->controller();
}

IConnectionQueries* ViewHost::queries()
{
    return nullptr == g_pHost ? nullptr : g_pHost->queries();
}
