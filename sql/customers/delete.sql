-- needs: customers.delete
-- Deletes only while nothing refers to the customer: the check and the delete are one statement,
-- so a bill saved between the dialog's check and the confirmation still stops it.
DELETE FROM customers
WHERE id = ?1
  AND NOT EXISTS (SELECT 1 FROM bills WHERE customer_id = ?1)
  AND NOT EXISTS (SELECT 1 FROM girvi WHERE customer_id = ?1)
  AND NOT EXISTS (SELECT 1 FROM scheme_enrollments WHERE customer_id = ?1)
  AND NOT EXISTS (SELECT 1 FROM repairs WHERE customer_id = ?1)
