// SPDX-License-Identifier: MIT
// One X-Resource request, QueryClientResources, spoken through Xlib's request macros: the
// extension's own client library is not among the build's dependencies.
#include "support/x11_client_resources.h"

#include <vector>

// Last: Xlibint.h defines min and max as macros.
#include <X11/Xlibint.h>
#include <X11/extensions/XResproto.h>

namespace {

struct TypeCount {
    CARD32 type;
    CARD32 count;
};

// The (type atom, count) pairs of the client; nullopt on an error reply.
// The request macros name the connection dpy.
std::optional<std::vector<TypeCount>> queryClientResources(Display* dpy, int majorOpcode, XID id) {
    std::optional<std::vector<TypeCount>> result;
    LockDisplay(dpy);
    xXResQueryClientResourcesReq* request;
    GetReq(XResQueryClientResources, request);
    request->reqType = static_cast<CARD8>(majorOpcode);
    request->XResReqType = X_XResQueryClientResources;
    request->xid = static_cast<CARD32>(id);
    xXResQueryClientResourcesReply reply;
    if (_XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xFalse)) {
        std::vector<TypeCount> counts(reply.num_types);
        for (TypeCount& entry : counts) {
            xXResType type;
            _XRead(dpy, reinterpret_cast<char*>(&type), sz_xXResType);
            entry = TypeCount{type.resource_type, type.count};
        }
        result = counts;
    }
    UnlockDisplay(dpy);
    SyncHandle();
    return result;
}

int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

std::optional<unsigned long> x11ClientResourceCount(Display* display, XID anyIdOfTheClient,
                                                    const std::string& typeName) {
    int majorOpcode = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(display, XRES_NAME, &majorOpcode, &firstEvent, &firstError))
        return std::nullopt;
    XSync(display, False);
    // An id that no client owns gets an error reply: it is answered here with nullopt rather than
    // passed on to the process's own error handler.
    XErrorHandler previous = XSetErrorHandler(ignoreError);
    const auto counts = queryClientResources(display, majorOpcode, anyIdOfTheClient);
    XSetErrorHandler(previous);
    if (!counts)
        return std::nullopt;
    const Atom type = XInternAtom(display, typeName.c_str(), True);
    unsigned long total = 0;
    for (const TypeCount& entry : *counts) {
        if (type != None && entry.type == type)
            total += entry.count;
    }
    return total;
}
