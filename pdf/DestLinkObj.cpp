// The dictionaries of go-to and web-link actions.
#include "pdf/DestLinkObj.h"

#include "pdf/TextEncoding.h"

namespace DOC_PDF {

CDestLinkObj::CDestLinkObj(CObjectCounter& counter) : CFileObj(counter)
{
    // Every action starts as a dictionary of Type Action; GoTo and Uri then add its S entry and
    // its target.
    Set("Type", OBJ_NAME("Action"));
}

std::unique_ptr<CDestLinkObj> CDestLinkObj::GoTo(CObjectCounter& counter, int pageNumber, int left,
                                                 int top, float zoom)
{
    std::unique_ptr<CDestLinkObj> action(new CDestLinkObj(counter));
    OBJ_ARRAY destination;
    destination.Add(OBJ_POINTER(pageNumber));
    // The destination array reads [page /XYZ left top zoom]: the viewer shows the page with (left,
    // top) at the window's upper-left corner, magnified by zoom.
    destination.Add(OBJ_NAME("XYZ"));
    destination.Add(OBJ_NUMERIC(left));
    destination.Add(OBJ_NUMERIC(top));
    destination.Add(OBJ_NUMERIC(zoom));
    action->Set("D", std::move(destination));
    // S names the kind of action the viewer performs, and D holds the destination it goes to.
    action->Set("S", OBJ_NAME("GoTo"));
    return action;
}

std::unique_ptr<CDestLinkObj> CDestLinkObj::Uri(CObjectCounter& counter, const std::string& address)
{
    std::unique_ptr<CDestLinkObj> action(new CDestLinkObj(counter));
    action->Set("S", OBJ_NAME("URI"));
    action->Set("URI", OBJ_STRING(EncodeUri(address)));
    return action;
}

}  // namespace DOC_PDF
