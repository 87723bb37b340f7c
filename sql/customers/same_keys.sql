-- needs: customers.view
-- Customers other than ?4 who already have the phone ?1, the PAN ?2 or the GSTIN ?3 (each compared
-- trimmed, PAN and GSTIN in upper case; '' checks nothing): the customer dialog's duplicate checks.
SELECT id, name, phone, pan_number, gstin
FROM customers
WHERE id <> ?4
  AND ((?1 <> '' AND trim(phone) = ?1)
       OR (?2 <> '' AND upper(trim(pan_number)) = ?2)
       OR (?3 <> '' AND upper(trim(gstin)) = ?3))
