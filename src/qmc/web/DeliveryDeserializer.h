/*
 * Plain value records that carry a platform's reply from the JSON reader to the import, with the
 * functions that fill them. Scalars and nested records are declared twice, as a field and as a
 * Q_PROPERTY bound to it, so that they can be set by name through the gadget's meta-object; the
 * lists have a field alone and need code of their own in the reader. A poll gives a TListEvents,
 * the correlation id of an event leads to one TOrder, and merchant, customer, payments, address
 * and items hang below the order by value.
 */
#pragma once
// The records the food-ordering platforms' JSON is read into. A member fills the field named "f"
// and the member name, compared ignoring case; unknown members are ignored, null leaves the field
// empty, date-times come only from numbers (day numbers since 30/12/1899) and are zero otherwise.
// Scalar members go through the foundation's JsonToObject; arrays of records are filled here.
#include "core/Currency.h"
#include "core/Datas.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QJsonObject;

// The underscores are part of the matching: fexpires_in is filled from "expires_in", so a tidier
// spelling would leave the field at 0.
struct TAccessToken
{
  Q_GADGET
  Q_PROPERTY(QString fscope MEMBER fscope)
  Q_PROPERTY(int fexpires_in MEMBER fexpires_in)
  Q_PROPERTY(QString ftoken_type MEMBER ftoken_type)
  Q_PROPERTY(QString faccess_token MEMBER faccess_token)
public:
  QString fscope;
  int fexpires_in = 0;
  QString ftoken_type;
  QString faccess_token;
};

struct TEvents
{
  Q_GADGET
  Q_PROPERTY(QString fCode MEMBER fCode)
  Q_PROPERTY(QString fCorrelationId MEMBER fCorrelationId)
  Q_PROPERTY(QString fId MEMBER fId)
  Q_PROPERTY(bool fIntegrated MEMBER fIntegrated)
  Q_PROPERTY(QDateTime fCreatedAt MEMBER fCreatedAt)
public:
  // Decides whether the event leads to an import: "PLACED" on iFood, "PENDING_APPROVAL" on the
  // other channel. Events with another code are stored and acknowledged without reading an order.
  QString fCode;
  // The id the order is requested by, not the id of the event.
  QString fCorrelationId;
  // The key of the acknowledgement: when the order fails, this id is held back so that the event
  // is sent again.
  QString fId;
  bool fIntegrated = false;
  QDateTime fCreatedAt = DataHoraZero();
};

struct TCoordinates
{
  Q_GADGET
  Q_PROPERTY(double fLatitude MEMBER fLatitude)
  Q_PROPERTY(double fLongitude MEMBER fLongitude)
public:
  double fLatitude = 0;
  double fLongitude = 0;
  bool operator==(const TCoordinates &) const = default;
};

// The import looks fNeighborhood up among the route names and fCity among the cities, and joins
// fReference and fComplement into the one complement of the sale.
struct TAddress
{
  Q_GADGET
  Q_PROPERTY(QString fFormattedAddress MEMBER fFormattedAddress)
  Q_PROPERTY(QString fStreetName MEMBER fStreetName)
  Q_PROPERTY(QString fPostalCode MEMBER fPostalCode)
  Q_PROPERTY(QString fState MEMBER fState)
  Q_PROPERTY(QString fCountry MEMBER fCountry)
  Q_PROPERTY(QString fStreetNumber MEMBER fStreetNumber)
  Q_PROPERTY(QString fNeighborhood MEMBER fNeighborhood)
  Q_PROPERTY(QString fCity MEMBER fCity)
  Q_PROPERTY(TCoordinates fCoordinates MEMBER fCoordinates)
  Q_PROPERTY(QString fReference MEMBER fReference)
  Q_PROPERTY(QString fComplement MEMBER fComplement)
public:
  QString fFormattedAddress, fStreetName, fPostalCode, fState, fCountry, fStreetNumber, fNeighborhood, fCity;
  TCoordinates fCoordinates;
  QString fReference, fComplement;
  bool operator==(const TAddress &) const = default;
};

struct TMerchant
{
  Q_GADGET
  Q_PROPERTY(QString fName MEMBER fName)
  Q_PROPERTY(QString fId MEMBER fId)
  Q_PROPERTY(TAddress fAddress MEMBER fAddress)
public:
  QString fName;
  QStringList fPhones;
  QString fId;
  TAddress fAddress;
  bool operator==(const TMerchant &) const = default;
};

struct TPayment
{
  Q_GADGET
  Q_PROPERTY(QString fLabel MEMBER fLabel)
  Q_PROPERTY(QString fKind MEMBER fKind)
  Q_PROPERTY(QString fLegend MEMBER fLegend)
  Q_PROPERTY(QString fCVV MEMBER fCVV)
  Q_PROPERTY(QString fName MEMBER fName)
  Q_PROPERTY(QString fCollector MEMBER fCollector)
  Q_PROPERTY(QString fCode MEMBER fCode)
  Q_PROPERTY(bool fPrepaid MEMBER fPrepaid)
  Q_PROPERTY(QString fIssuer MEMBER fIssuer)
  Q_PROPERTY(Currency fChangeFor MEMBER fChangeFor)
  Q_PROPERTY(Currency fValue MEMBER fValue)
  Q_PROPERTY(QString fExternalCode MEMBER fExternalCode)
public:
  QString fLabel, fKind, fLegend, fCVV, fName, fCollector, fCode;
  bool fPrepaid = false;
  QString fIssuer;
  // The amount the customer will hand over, not the change itself: 50.00 against an fValue of
  // 42.50 means 7.50 of change. Zero means that no change was asked for.
  Currency fChangeFor;
  Currency fValue;
  QString fExternalCode;
  bool operator==(const TPayment &) const = default;
};

struct TCustomer
{
  Q_GADGET
  Q_PROPERTY(QString fName MEMBER fName)
  Q_PROPERTY(QString fEmail MEMBER fEmail)
  Q_PROPERTY(QString fTaxPayerIdentificationNumber MEMBER fTaxPayerIdentificationNumber)
  Q_PROPERTY(QString fPhone MEMBER fPhone)
  Q_PROPERTY(QString fId MEMBER fId)
  Q_PROPERTY(int fOrdersCountOnRestaurant MEMBER fOrdersCountOnRestaurant)
public:
  // The tax number, the phone and the name are also the keys an existing customer is searched by;
  // which one is used depends on the channel.
  QString fName, fEmail, fTaxPayerIdentificationNumber, fPhone, fId;
  int fOrdersCountOnRestaurant = 0;
  bool operator==(const TCustomer &) const = default;
};

struct TItem
{
  Q_GADGET
  Q_PROPERTY(QString fName MEMBER fName)
  Q_PROPERTY(Currency fPrice MEMBER fPrice)
  Q_PROPERTY(QString fObservations MEMBER fObservations)
  Q_PROPERTY(Currency fAddition MEMBER fAddition)
  Q_PROPERTY(Currency fSubItemsPrice MEMBER fSubItemsPrice)
  Q_PROPERTY(Currency fDiscount MEMBER fDiscount)
  Q_PROPERTY(int fQuantity MEMBER fQuantity)
  Q_PROPERTY(Currency fTotalPrice MEMBER fTotalPrice)
  Q_PROPERTY(QString fExternalCode MEMBER fExternalCode)
  Q_PROPERTY(QString fReference MEMBER fReference)
public:
  QString fName;
  // A list of the type being defined compiles because QList reaches its elements through a
  // pointer; a plain TItem member here would not.
  QList<TItem> fSubItems;
  // Price of one unit: the import multiplies it by fQuantity, so 12.50 with a quantity of 3 is
  // stored as 37.50.
  Currency fPrice;
  QString fObservations;
  Currency fAddition, fSubItemsPrice, fDiscount;
  int fQuantity = 0;
  Currency fTotalPrice;
  // fExternalCode holds the product id as decimal text; an item whose code is no known product
  // gets no product row of its own.
  QString fExternalCode, fReference;
};

struct TLocalizer
{
  Q_GADGET
  Q_PROPERTY(QString fId MEMBER fId)
public:
  QString fId;
  bool operator==(const TLocalizer &) const = default;
};

struct TOrder
{
  Q_GADGET
  Q_PROPERTY(QString fShortReference MEMBER fShortReference)
  Q_PROPERTY(QString fId MEMBER fId)
  Q_PROPERTY(QString fType MEMBER fType)
  Q_PROPERTY(QDateTime fCreatedAt MEMBER fCreatedAt)
  Q_PROPERTY(QString fReference MEMBER fReference)
  Q_PROPERTY(TMerchant fMerchant MEMBER fMerchant)
  Q_PROPERTY(TPayment fPayment MEMBER fPayment)
  Q_PROPERTY(TCustomer fCustomer MEMBER fCustomer)
  Q_PROPERTY(QDateTime fDeliveryDateTime MEMBER fDeliveryDateTime)
  Q_PROPERTY(Currency fSubTotal MEMBER fSubTotal)
  Q_PROPERTY(TAddress fDeliveryAddress MEMBER fDeliveryAddress)
  Q_PROPERTY(Currency fDiscount MEMBER fDiscount)
  Q_PROPERTY(Currency fTotalPrice MEMBER fTotalPrice)
  Q_PROPERTY(Currency fDeliveryFee MEMBER fDeliveryFee)
  Q_PROPERTY(TLocalizer fLocalizer MEMBER fLocalizer)
  Q_PROPERTY(int fPreparationTimeInSeconds MEMBER fPreparationTimeInSeconds)
public:
  // fId identifies the order on the 2Me channel, while iFood orders are identified by fReference.
  QString fShortReference, fId, fType;
  QDateTime fCreatedAt = DataHoraZero();
  QString fReference;
  TMerchant fMerchant;
  // Takes precedence over fPayment, which the import reads only when this list is empty.
  QList<TPayment> fPayments;
  TPayment fPayment;
  TCustomer fCustomer;
  QDateTime fDeliveryDateTime = DataHoraZero();
  Currency fSubTotal;
  TAddress fDeliveryAddress;
  // fDeliveryFee also helps to find the route when the neighbourhood names none.
  Currency fDiscount, fTotalPrice, fDeliveryFee;
  QList<TItem> fItems;
  TLocalizer fLocalizer;
  int fPreparationTimeInSeconds = 0;
};

// The events of one poll, in the feed's order.
class TListEvents : public std::vector<TEvents>
{
public:
  // The acknowledgement body: [{"id" : "e1"}, {"id" : "e2"}]; "[]" when empty.
  QString ToListId() const;
};

namespace deliveryjson {

// A JSON object as an order; any other text raises EConvertError.
TOrder LerPedido(const QString &json);
// A JSON array of event objects; any other text (an object, say) raises EConvertError.
TListEvents LerEventos(const QString &json);
// A JSON object as a token reply; any other text raises EConvertError.
TAccessToken LerToken(const QString &json);

} // namespace deliveryjson
